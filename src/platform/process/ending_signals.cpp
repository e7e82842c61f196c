#include "platform/process/ending_signals.h"

#include <atomic>

namespace kingfall {
namespace {

std::atomic<int> endedBy{0};

}  // namespace

EndingSignals::EndingSignals() {
  endedBy = 0;  // a signal that ended an earlier run ends none of this one's
  struct sigaction ending {};
  ending.sa_handler = [](int signal) { endedBy = signal; };
  ending.sa_flags = SA_RESTART;
  sigfillset(&ending.sa_mask);
  for (auto& [signal, before, caught] : signals_) {
    sigaction(signal, nullptr, &before);
    caught = before.sa_handler != SIG_IGN && sigaction(signal, &ending, nullptr) == 0;
  }
}

EndingSignals::~EndingSignals() {
  for (const auto& [signal, before, caught] : signals_) {
    if (caught) sigaction(signal, &before, nullptr);
  }
}

int endingSignal() {
  return endedBy;
}

Ending endingWith(int status) {
  return {.status = status, .signal = endedBy};
}

}  // namespace kingfall
