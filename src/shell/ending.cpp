#include "shell/ending.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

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

}  // namespace

// Whoever sent the signal, a desktop logging out or a terminal that closed, will not wait for a
// disk that has stalled, nor for a display that does not answer; nor may the game. Leaving in the
// midst of a save costs only what it would have written, as a kill would: the file that it replaces
// stays whole. The game then ends by the signal, as it would have without a save to make, so that
// whoever sent it knows.
void leaveSoonAfter(int signal) {
  // The thread that sees the signal arms this as soon as it comes; the run, once it has ended.
  static std::atomic<bool> armed{false};
  if (armed.exchange(true)) return;
  leaveAfter(std::chrono::seconds{3},
             "kingfall: The game had not ended 3 seconds after SIG" +
                 std::string{sigabbrev_np(signal)} +
                 ", and leaves without waiting further: what it had not yet saved is lost.",
             {.signal = signal});
}

void boundEachEndingSignal() {
  onEndingSignal(leaveSoonAfter);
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
}

// Once the game is over, whatever it had is saved or being saved.
Playing::~Playing() {
  window_.whenTheDisplayIsLost(leaveWithoutADisplay);
}

}  // namespace kingfall
