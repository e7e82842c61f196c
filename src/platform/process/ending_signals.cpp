#include "platform/process/ending_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>
#include <thread>

namespace kingfall {
namespace {

std::atomic<int> endedBy{0};

// What is done as soon as a signal comes, and the pipe by which the handler wakes the thread that
// does it: a write is all that a handler may safely do.
std::atomic<void (*)(int)> toAct{nullptr};
std::atomic<int> wakeUp{-1};

void takeNote(int signal) {
  endedBy = signal;
  if (const int pipeEnd = wakeUp; pipeEnd >= 0) {
    const int before = errno;
    const char byte = 0;
    // Where the pipe is full, a byte already there wakes the thread.
    [[maybe_unused]] const ssize_t written = write(pipeEnd, &byte, 1);
    errno = before;
  }
}

void actOnEachSignal(int pipeEnd) {
  char byte = 0;
  for (;;) {
    const ssize_t count = read(pipeEnd, &byte, 1);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return;
    const int signal = endedBy;
    if (const auto act = toAct.load(); act && signal != 0) act(signal);
  }
}

}  // namespace

EndingSignals::EndingSignals() {
  endedBy = 0;  // a signal that ended an earlier run ends none of this one's
  struct sigaction ending {};
  ending.sa_handler = takeNote;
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

bool onEndingSignal(void (*act)(int signal)) {
  toAct = act;
  if (wakeUp >= 0) return true;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return false;
  fcntl(ends[1], F_SETFL, O_NONBLOCK);
  // The thread takes none of the signals, so that none interrupts it, nor is it the one held.
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  try {
    std::thread{actOnEachSignal, ends[0]}.detach();
  } catch (const std::system_error&) {
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    close(ends[0]);
    close(ends[1]);
    return false;
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  wakeUp = ends[1];
  return true;
}

int endingSignal() {
  return endedBy;
}

Ending endingWith(int status) {
  return {.status = status, .signal = endedBy};
}

}  // namespace kingfall
