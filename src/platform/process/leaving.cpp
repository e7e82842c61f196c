#include "platform/process/leaving.h"

#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/process/standard_streams.h"

namespace kingfall {
namespace {

// Far more than the game holds: two locks for its folder, two for one put in its place, the
// display's connection, and a box's process.
struct Slot {
  std::atomic<int> number{-1};  // a descriptor, or a process group
};
using Held = std::array<Slot, 8>;

Held& toUnlock() {
  static Held all;
  return all;
}

Held& toShut() {
  static Held all;
  return all;
}

Held& toEnd() {
  static Held all;
  return all;
}

void hold(Held& held, int number) {
  for (auto& slot : held) {
    int free = -1;
    if (slot.number.compare_exchange_strong(free, number)) return;
  }
}

void letGo(Held& held, int number) {
  for (auto& slot : held) {
    int known = number;
    slot.number.compare_exchange_strong(known, -1);
  }
}

std::atomic<bool> begun{false};

// Starts `body` on a thread of its own that takes none of the signals, which are for the thread
// that acts on them. Where the system has no thread to spare, the process goes without the bound,
// rather than fail in the midst of its end.
template <typename Body>
void startQuietThread(Body body) {
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  try {
    std::thread{std::move(body)}.detach();
  } catch (const std::system_error&) {
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace

void unlockAsItLeaves(int descriptor) {
  if (descriptor >= 0) hold(toUnlock(), descriptor);
}

void shutAsItLeaves(int descriptor) {
  if (descriptor >= 0) hold(toShut(), descriptor);
}

void forget(int descriptor) {
  if (descriptor < 0) return;
  letGo(toUnlock(), descriptor);
  letGo(toShut(), descriptor);
}

void endAsItLeaves(pid_t group) {
  if (group > 0) hold(toEnd(), group);
}

void forgetGroup(pid_t group) {
  if (group > 0) letGo(toEnd(), group);
}

void leave(Ending ending, std::string_view line) {
  // Two threads that let go and hand on the lines at once would say the last line twice.
  if (begun.exchange(true)) {
    for (;;) pause();
  }
  for (const auto& slot : toUnlock()) {
    if (const int descriptor = slot.number; descriptor >= 0) flock(descriptor, LOCK_UN);
  }
  // Its windows go with it, as the display's server sees it leave.
  for (const auto& slot : toShut()) {
    if (const int descriptor = slot.number; descriptor >= 0) shutdown(descriptor, SHUT_RDWR);
  }
  for (const auto& slot : toEnd()) {
    if (const pid_t group = slot.number; group > 0) kill(-group, SIGKILL);
  }
  if (!line.empty()) writeLine(STDERR_FILENO, line);
  handOnTheLastLines();
  if (ending.signal != 0) {
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigaction(ending.signal, &plain, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, ending.signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(ending.signal);
    // Should the signal not have ended it all the same.
    _exit(128 + ending.signal);
  }
  _exit(ending.status);
}

bool leaving() {
  return begun;
}

void leaveAfter(std::chrono::milliseconds bound, std::string line, Ending ending) {
  startQuietThread([bound, line = std::move(line), ending] {
    std::this_thread::sleep_for(bound);
    leave(ending, line);
  });
}

struct LeavingDeadline::Watch {
  std::mutex mutex;
  std::condition_variable changed;
  bool calledOff = false;
};

LeavingDeadline::LeavingDeadline(std::chrono::milliseconds bound, std::string line,
                                 Ending (*ending)())
    : watch_(std::make_shared<Watch>()) {
  startQuietThread([watch = watch_, bound, line = std::move(line), ending] {
    {
      std::unique_lock lock{watch->mutex};
      if (watch->changed.wait_for(lock, bound, [&] { return watch->calledOff; })) return;
    }
    leave(ending(), line);
  });
}

LeavingDeadline::~LeavingDeadline() {
  callOff();
}

void LeavingDeadline::callOff() {
  {
    const std::lock_guard lock{watch_->mutex};
    watch_->calledOff = true;
  }
  watch_->changed.notify_all();
}

}  // namespace kingfall
