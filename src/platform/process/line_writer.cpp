#include "platform/process/line_writer.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <thread>
#include <utility>

namespace kingfall {

LineWriter::LineWriter(std::vector<std::unique_ptr<Relay>> relays)
    : relays_(std::move(relays)), wakeUp_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  if (!wakeUp_) return;
  for (const int stream : {STDOUT_FILENO, STDERR_FILENO}) {
    // A stream that a relay takes is its pipe by the time that anyone writes a line to it.
    int source = stream;
    for (const auto& relay : relays_) {
      if (relay->takes(stream)) source = relay->writingEnd();
    }
    auto copy =
        std::make_shared<const Descriptor>(fcntl(source, F_DUPFD_CLOEXEC, STDERR_FILENO + 1));
    if (!*copy) continue;
    destinations_.push_back({stream, copy});
    standing_.push_back(std::move(copy));
  }
  // Signals are for the threads that act on them.
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  // Where the system refuses a thread, the caller hears of it with its signals as they were.
  try {
    std::thread{[this] { run(); }}.detach();
  } catch (...) {
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    throw;
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  started_ = true;
}

bool LineWriter::take(int descriptor, std::string_view line) {
  {
    const std::lock_guard lock{mutex_};
    if (over_) return false;
    if (finishing_ || held_ + line.size() + 1 > mostHeld) return true;
    std::shared_ptr<const Descriptor> to = copyFor(descriptor);
    if (!to) return false;
    held_ += line.size() + 1;
    lines_.push_back({std::move(to), std::string{line} + '\n'});
  }
  wake();
  return true;
}

void LineWriter::finish(std::chrono::milliseconds bound) {
  std::unique_lock lock{mutex_};
  finishing_ = true;
  lock.unlock();
  wake();
  lock.lock();
  ended_.wait_for(lock, bound, [this] { return over_; });
}

std::shared_ptr<const Descriptor> LineWriter::copyFor(int descriptor) {
  std::erase_if(destinations_, [](const Destination& each) { return each.copy.expired(); });
  for (const auto& destination : destinations_) {
    if (destination.callersNumber != descriptor) continue;
    auto shared = destination.copy.lock();
    if (!shared) continue;
    const std::optional<bool> same = shareAnOpenFile(descriptor, shared->get());
    // Where the system cannot tell, only a standard stream is taken to be what it was: nothing
    // but the game itself puts another file in its place, and it never does once settled.
    const bool standing = std::find(standing_.begin(), standing_.end(), shared) != standing_.end();
    if (same ? *same : standing) return shared;
  }
  auto copy =
      std::make_shared<const Descriptor>(fcntl(descriptor, F_DUPFD_CLOEXEC, STDERR_FILENO + 1));
  if (!*copy) return nullptr;
  destinations_.push_back({descriptor, copy});
  return copy;
}

void LineWriter::wake() const {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = write(wakeUp_.get(), &one, sizeof one);
}

bool LineWriter::relaysInPlace() const {
  return std::all_of(relays_.begin(), relays_.end(),
                     [](const auto& relay) { return relay->inPlace(); });
}

void LineWriter::run() {
  for (const auto& relay : relays_) relay->putInPlace();
  std::vector<pollfd> ready;
  for (bool finishing = false; !finishing;) {
    ready.clear();
    ready.push_back({.fd = wakeUp_.get(), .events = POLLIN, .revents = 0});
    for (const auto& relay : relays_) {
      ready.push_back(relay->libraries());
      ready.push_back(relay->room());
    }
    if (poll(ready.data(), ready.size(), -1) < 0) continue;
    std::uint64_t woken = 0;
    [[maybe_unused]] const ssize_t read = ::read(wakeUp_.get(), &woken, sizeof woken);
    for (std::size_t i = 0; i < relays_.size(); ++i) {
      if (ready[2 + 2 * i].revents != 0) relays_[i]->sendRest();
      if (ready[1 + 2 * i].revents != 0) relays_[i]->readLibraries();
    }
    // Every line that was queued before it was told to finish goes first. The libraries' lines
    // are taken in between, before their pipe is full, which would cut one short.
    for (int taken = 1;; ++taken) {
      if (taken % 32 == 0) {
        for (const auto& relay : relays_) relay->readLibraries();
      }
      std::unique_lock lock{mutex_};
      if (lines_.empty()) {
        finishing = finishing_;
        break;
      }
      Line line = std::move(lines_.front());
      lines_.pop_front();
      lock.unlock();
      deliver(line);
      lock.lock();
      held_ -= line.whole.size();
    }
  }
  for (const auto& relay : relays_) relay->finish();
  const std::lock_guard lock{mutex_};
  over_ = true;
  ended_.notify_all();
}

void LineWriter::deliver(const Line& line) {
  for (const auto& relay : relays_) {
    if (relay->relays(line.to->get())) {
      relay->hand(line.whole);
      return;
    }
  }
  writeWhole(line.to->get(), line.whole, &cutShort_);
}

}  // namespace kingfall
