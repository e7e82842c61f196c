#pragma once

#include <array>
#include <csignal>

#include "platform/process/leaving.h"

namespace kingfall {

// While it lives, the signals by which a desktop, a terminal or a user asks the game to end, TERM,
// INT and HUP, are only taken note of, so that the game can save before it ends; those that the
// process was started ignoring stay ignored. One at a time.
class EndingSignals {
 public:
  EndingSignals();
  EndingSignals(const EndingSignals&) = delete;
  EndingSignals& operator=(const EndingSignals&) = delete;
  // Puts back what the signals did before.
  ~EndingSignals();

 private:
  struct Ending {
    int signal;
    struct sigaction before;
    bool caught;
  };
  std::array<Ending, 3> signals_{{{SIGTERM, {}, false}, {SIGINT, {}, false}, {SIGHUP, {}, false}}};
};

// From now on, `act` is called with the signal as soon as one of them comes while an EndingSignals
// lives, on a thread of its own: so it is called though the thread that would see the signal is
// held, as in a wait for a display that does not answer or for a disk that has stalled. It must not
// wait for either. Returns false where no such thread could be started, as with no descriptor left
// for its pipe; the signals are then only taken note of. Called again, it replaces `act`.
bool onEndingSignal(void (*act)(int signal));

// The signal by which the process was told to end while EndingSignals lived; 0 if none was.
int endingSignal();

// How the process ends where it would end with `status`: by that signal, should one have come,
// so that whoever sent it, as a desktop that logs out and then ends its display, sees that the game
// ended as it was told.
Ending endingWith(int status);

}  // namespace kingfall
