#include "shell/ending.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "platform/process/ending_signals.h"
#include "platform/process/leaving.h"
#include "platform/process/standard_streams.h"

namespace kingfall {
namespace {

void say(const std::string& text) {
  writeLine(STDERR_FILENO, "kingfall: " + text);
}

[[noreturn]] void saveAndLeaveWithoutADisplay(Record& record) {
  say("The display has gone, so the game saves what you played and ends.");
  leaveAfter(std::chrono::seconds{3},
             "kingfall: The game had not ended 3 seconds after the display went, and leaves "
             "without waiting further: what it had not yet saved is lost.",
             endingWith(EXIT_FAILURE));
  record.flush();
  leave(endingWith(EXIT_FAILURE));
}

// Until the game plays, as while its window waits for a display that does not answer, it has
// nothing that a save could lose.
std::string notEndedAfter(int signal, bool played) {
  return "kingfall: The game had not ended 3 seconds after SIG" +
         std::string{sigabbrev_np(signal)} + ", and leaves without waiting further: " +
         (played ? "what it had not yet saved is lost." : "it had not begun to play.");
}

// The bound of a signal: first as it comes, until the run has seen it, and then from there, as the
// run ends and the game saves.
struct SignalBound {
  std::mutex mutex;
  std::optional<LeavingDeadline> fromTheSignal;
  bool fromTheRun = false;
  bool played = false;  // once the game has a record that a save could lose
};

SignalBound& signalBound() {
  static SignalBound bound;
  return bound;
}

// On the thread that the signal wakes, which the game's own may be held from: by a display that
// does not answer, as it waits for the display to take its connection or for its server to take
// what it draws.
void leaveSoonAfterTheSignal(int signal) {
  SignalBound& bound = signalBound();
  const std::lock_guard lock{bound.mutex};
  if (bound.fromTheRun || bound.fromTheSignal) return;
  bound.fromTheSignal.emplace(std::chrono::seconds{3}, notEndedAfter(signal, bound.played),
                              [] { return endingWith(EXIT_FAILURE); });
}

}  // namespace

// Whoever sent the signal, a desktop logging out or a terminal that closed, will not wait for a
// disk that has stalled, nor for a display that does not answer; nor may the game. Leaving in the
// midst of a save costs only what it would have written, as a kill would: the file that it replaces
// stays whole. The game then ends by the signal, as it would have without a save to make, so that
// whoever sent it knows.
void leaveSoonAfter(int signal) {
  SignalBound& bound = signalBound();
  const std::lock_guard lock{bound.mutex};
  if (std::exchange(bound.fromTheRun, true)) return;
  // The save has its three seconds from here, as though nothing had held the run.
  if (bound.fromTheSignal) bound.fromTheSignal->callOff();
  leaveAfter(std::chrono::seconds{3}, notEndedAfter(signal, bound.played), {.signal = signal});
}

void boundEachEndingSignal() {
  onEndingSignal(leaveSoonAfterTheSignal);
}

LastSave::LastSave()
    : deadline_{
          std::chrono::seconds{3},
          "kingfall: The game had not ended 3 seconds after its window was closed, and leaves "
          "without waiting further: what it had not yet saved is lost.",
          [] { return endingWith(EXIT_FAILURE); }} {}

// Nothing can be shown or played any more once the display has gone, as when its server ended or
// killed the window, nor will anyone be there to wait for the disk.
void leaveWithoutADisplay() {
  leave(endingWith(EXIT_FAILURE), "kingfall: The display has gone, so the game ends.");
}

Playing::Playing(sdl::Window& window, Record& record) : window_(window) {
  window_.whenTheDisplayIsLost([&record] { saveAndLeaveWithoutADisplay(record); });
  SignalBound& bound = signalBound();
  const std::lock_guard lock{bound.mutex};
  bound.played = true;
}

// Once the game is over, whatever it had is saved or being saved.
Playing::~Playing() {
  window_.whenTheDisplayIsLost(leaveWithoutADisplay);
}

}  // namespace kingfall
