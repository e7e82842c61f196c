#pragma once

#include "platform/records/record.h"
#include "platform/sdl/window.h"

namespace kingfall {

// How the game ends when the player did not end it: told to by a signal, or left without a
// display. A quit of the player's own waits for its last save; these bound the wait.

// From now on, the game leaves three seconds after `signal` at most, by that signal, whatever the
// disk holds up.
void leaveSoonAfter(int signal);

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
