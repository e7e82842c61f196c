#pragma once

#include "platform/process/leaving.h"
#include "platform/records/record.h"
#include "platform/sdl/window.h"

namespace kingfall {

// How the game's end is bound: when it is told to end by a signal, when it is left without a
// display, and when its window is closed and the last save does not come through.

// From now on, the game leaves three seconds after `signal` at most, by that signal, whatever the
// disk holds up. Only the first call counts.
void leaveSoonAfter(int signal);

// From now on, each signal that ends the game's run is bound as leaveSoonAfter binds it from the
// moment that it comes, whatever holds the game meanwhile: a display that does not answer, before
// the window opens or after. Once the run has seen it, leaveSoonAfter bounds it from there.
void boundEachEndingSignal();

// From a close of the window on, while it lives: unless the game's last save is through by then, or
// a box asks the player to close it, the game leaves three seconds after the close, with status 1
// (or by a signal that came meanwhile), saying so. A player who closed the window sees nothing of
// the game any more, and would not know that it still held the folder against another copy.
class LastSave {
 public:
  LastSave();
  // A box that waits for the player is no wait for the disk.
  void callOff() { deadline_.callOff(); }

 private:
  LeavingDeadline deadline_;
};

// Before the game plays, and after: nothing is unsaved, so the game ends at once.
[[noreturn]] void leaveWithoutADisplay();

// While it lives, a display that goes saves what the record holds, and then ends the game; at its
// end, the window goes back to leaving at once.
class Playing {
 public:
  Playing(sdl::Window& window, Record& record);
  Playing(const Playing&) = delete;
  Playing& operator=(const Playing&) = delete;
  ~Playing();

 private:
  sdl::Window& window_;
};

}  // namespace kingfall
