#include "platform/process/standard_streams.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/process/descriptor.h"

namespace kingfall {

namespace {

// A full pipe or a stopped terminal would hold up a write. Opening the stream again gives this
// process a description of its own, on which it can ask not to wait without changing the one that
// it shares with the processes that started it. A regular file cannot be opened again without
// losing the place that it shares; only the writer's own thread waits for it.
void reopenWithoutWaiting(int stream) {
  const std::string path = "/proc/self/fd/" + std::to_string(stream);
  // A pipe that nobody reads any more cannot be opened; writes to it fail at once anyway.
  const Descriptor opened{open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
  if (opened) dup2(opened.get(), stream);
}

// Whether a pipe has room for so many bytes; true of anything else. A pipe holds what it is given
// in pages, and a write that does not fit in the last page's rest starts a page of its own, so it
// may hold far fewer bytes than its size. Of any two pages one after the other, though, those that
// were written hold more than a page between them, and all but the first, which may have been read
// in part, were; so what the pipe holds takes at most one page for the first and two for every page
// of bytes more. One page more is left for a line that a library puts in meanwhile.
bool hasRoomFor(int descriptor, std::size_t bytes) {
  struct stat info {};
  if (fstat(descriptor, &info) != 0 || !S_ISFIFO(info.st_mode)) return true;
  const long page = sysconf(_SC_PAGESIZE);
  const int size = fcntl(descriptor, F_GETPIPE_SZ);
  int held = 0;
  if (page <= 0 || size < 0 || ioctl(descriptor, FIONREAD, &held) != 0) return false;
  const long pages = size / page;
  const long taken = held == 0 ? 0 : 1 + 2 * ((held + page - 1) / page);
  return static_cast<long>(bytes) <= (pages - taken - 1) * page;
}

// Whether the descriptor is a terminal that would stop this process for writing to it, were the
// signal for that not ignored: one whose job in the foreground is another's.
bool stopsBackgroundWriters(int descriptor) {
  termios settings{};
  if (tcgetattr(descriptor, &settings) != 0 || (settings.c_lflag & TOSTOP) == 0) return false;
  const pid_t foreground = tcgetpgrp(descriptor);
  return foreground > 0 && foreground != getpgrp();
}

// The file that a descriptor is open on, by which to know it once that descriptor has closed.
struct Identity {
  dev_t device = 0;
  ino_t node = 0;
  bool operator==(const Identity&) const = default;
};

std::optional<Identity> identityOf(int descriptor) {
  struct stat info {};
  if (fstat(descriptor, &info) != 0) return std::nullopt;
  return Identity{info.st_dev, info.st_ino};
}

// Writes a whole line, newline and all, if the stream takes it at once; else drops it. A stream
// that waits says here whether it has room, but a regular file always does, and a disk that does
// not answer holds the write up all the same. `cutShort` is the file where a line went in part,
// as the rest of a library's line may make it: its newline is still to be written before the next
// line there, so that the two are not glued.
void writeWhole(int descriptor, const std::string& whole, std::optional<Identity>* cutShort) {
  if (stopsBackgroundWriters(descriptor)) return;
  if (cutShort && *cutShort && *cutShort == identityOf(descriptor)) {
    if (write(descriptor, "\n", 1) != 1) return;
    cutShort->reset();
  }
  // A pipe takes a line of up to a page whole or not at all.
  pollfd stream{.fd = descriptor, .events = POLLOUT, .revents = 0};
  if (poll(&stream, 1, 0) != 1 || (stream.revents & POLLOUT) == 0) return;
  // A longer one it would take in part, as far as it has room.
  if (whole.size() > PIPE_BUF && !hasRoomFor(descriptor, whole.size())) return;
  const ssize_t written = write(descriptor, whole.data(), whole.size());
  if (written > 0 && static_cast<std::size_t>(written) < whole.size() &&
      write(descriptor, "\n", 1) != 1 && cutShort) {
    *cutShort = identityOf(descriptor);
  }
}

// A socket cannot be opened again, and its description is shared with whoever started the game, so
// it must go on waiting for them. The standard stream becomes a pipe of the game's own instead,
// which never makes a library wait, and the writer hands on what comes through it, line by line,
// each whole or not at all: what the socket cannot take at once is dropped. The game's own lines
// never go through the pipe: the writer hands them to the socket itself, between the libraries'
// lines, so that nothing that a line holds can be taken for where one begins.
class Relay {
 public:
  explicit Relay(int socket) : console_(fcntl(socket, F_DUPFD_CLOEXEC, STDERR_FILENO + 1)) {
    int type = SOCK_STREAM;
    socklen_t length = sizeof type;
    getsockopt(socket, SOL_SOCKET, SO_TYPE, &type, &length);
    byMessage_ = type != SOCK_STREAM;
    int channel[2];
    if (!console_ || pipe2(channel, O_CLOEXEC | O_NONBLOCK) != 0) return;
    reading_ = Descriptor{channel[0]};
    writing_ = Descriptor{channel[1]};
  }
  Relay(const Relay&) = delete;
  Relay& operator=(const Relay&) = delete;

  // Puts the pipe in the place of the stream; false where there is no relay.
  bool take(int stream) const { return writing_ && dup2(writing_.get(), stream) == stream; }

  // Whether what is written to the descriptor comes through this relay.
  bool relays(int descriptor) const { return isSameFile(descriptor, writing_.get()); }

  // What the writer waits on for this relay: the libraries' lines, and room on the socket for the
  // rest of a line that it took in part.
  pollfd libraries() const { return {.fd = reading_.get(), .events = POLLIN, .revents = 0}; }
  pollfd room() const {
    return {.fd = unsent_.empty() ? -1 : console_.get(), .events = POLLOUT, .revents = 0};
  }

  // Takes in what the libraries wrote so far, and hands on each line that it completes.
  void readLibraries() {
    char buffer[4096];
    for (ssize_t count; (count = read(reading_.get(), buffer, sizeof buffer)) > 0;) {
      for (const char byte : std::string_view(buffer, static_cast<std::size_t>(count))) {
        if (!dropping_) library_ += byte;
        if (byte == '\n') {
          if (!dropping_) hand(std::exchange(library_, {}));
          dropping_ = false;
        } else if (library_.size() == longestLine) {
          library_.clear();
          dropping_ = true;
        }
      }
    }
  }

  // A stream socket may take a line in part; the rest goes first, and whatever comes before it
  // has gone is dropped, so that no line is ever broken by another.
  void hand(const std::string& line) {
    if (!unsent_.empty()) sendRest();
    if (!unsent_.empty()) return;
    const ssize_t sent =
        send(console_.get(), line.data(), line.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (sent >= 0 && !byMessage_) unsent_ = line.substr(static_cast<std::size_t>(sent));
  }

  void sendRest() {
    const ssize_t sent =
        send(console_.get(), unsent_.data(), unsent_.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (sent >= 0) {
      unsent_.erase(0, static_cast<std::size_t>(sent));
    } else if (errno != EAGAIN && errno != EINTR) {
      unsent_.clear();  // nobody will read it
    }
  }

  // Hands on what the libraries wrote up to now, the last line too, though it has no newline yet.
  void finish() {
    readLibraries();
    if (!unsent_.empty()) sendRest();
    if (!library_.empty() && !dropping_) hand(library_);
  }

 private:
  // A longer line is dropped whole: no line of a library's comes near it.
  static constexpr std::size_t longestLine = 1 << 16;

  Descriptor console_;
  Descriptor reading_;
  Descriptor writing_;
  bool byMessage_ = false;
  std::string library_;    // a library's line, as far as it has come
  bool dropping_ = false;  // the rest of a line that was too long
  std::string unsent_;
};

// What the writer holds at most, past which a line is dropped whole: far more than the game writes
// in a minute, and little for the memory that it takes.
constexpr std::size_t mostHeld = 1 << 20;

// How long the last lines may take to be handed on, as the process ends.
constexpr std::chrono::milliseconds lastLinesBound{500};

// The thread that writes every line of the game's, and hands on the libraries' to a socket. A
// thread that writes a line only queues it; the writer alone ever waits for a stream.
class Writer {
 public:
  explicit Writer(std::vector<std::unique_ptr<Relay>> relays)
      : relays_(std::move(relays)), wakeUp_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (!wakeUp_) return;
    // Signals are for the threads that act on them.
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    std::thread{[this] { run(); }}.detach();
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    started_ = true;
  }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // Whether it writes this process's lines: a copy of the process that forked has no thread of
  // the writer's.
  bool writesHere() const { return started_ && getpid() == owner_; }

  // Queues the line, or drops it where the writer holds too much already, or is finishing. False
  // where it has finished, so that the line is the caller's to write.
  bool take(int descriptor, std::string_view line) {
    const std::optional<Identity> file = identityOf(descriptor);
    if (!file) return true;
    {
      const std::lock_guard lock{mutex_};
      if (over_) return false;
      if (finishing_ || held_ + line.size() + 1 > mostHeld) return true;
      std::shared_ptr<const Descriptor> to = copyOf(descriptor, *file);
      if (!to) return true;
      held_ += line.size() + 1;
      lines_.push_back({std::move(to), std::string{line} + '\n'});
    }
    wake();
    return true;
  }

  // Hands on what it holds, and stops; or, should that take longer than `bound`, as where a stream
  // holds it up, leaves it to go on. From whichever thread ends the process first; one that comes
  // later waits no longer than the bound either.
  void finish(std::chrono::milliseconds bound) {
    std::unique_lock lock{mutex_};
    finishing_ = true;
    lock.unlock();
    wake();
    lock.lock();
    ended_.wait_for(lock, bound, [this] { return over_; });
  }

 private:
  struct Line {
    std::shared_ptr<const Descriptor> to;
    std::string whole;
  };

  // Where lines wait to go, a descriptor and the file that it is open on, and the writer's own
  // copy of it, which those lines share. With a copy of its own, the caller may close theirs at
  // once, and no file opened meanwhile takes its number; and with one for each place, however many
  // lines wait, the writer holds a descriptor or two, and leaves the game the rest of what it may
  // open. The copy is closed with the last line that waits for it.
  struct Destination {
    int descriptor;
    Identity file;
    std::weak_ptr<const Descriptor> copy;
  };

  // The copy that lines to this place share; a new one where none waits. None where the process
  // may open no more. Under the lock.
  std::shared_ptr<const Descriptor> copyOf(int descriptor, Identity file) {
    std::erase_if(destinations_, [](const Destination& each) { return each.copy.expired(); });
    for (const auto& destination : destinations_) {
      if (destination.descriptor != descriptor || destination.file != file) continue;
      if (auto shared = destination.copy.lock()) return shared;
    }
    auto copy =
        std::make_shared<const Descriptor>(fcntl(descriptor, F_DUPFD_CLOEXEC, STDERR_FILENO + 1));
    if (!*copy) return nullptr;
    destinations_.push_back({descriptor, file, copy});
    return copy;
  }

  void wake() const {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(wakeUp_.get(), &one, sizeof one);
  }

  void run() {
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

  void deliver(const Line& line) {
    for (const auto& relay : relays_) {
      if (relay->relays(line.to->get())) {
        relay->hand(line.whole);
        return;
      }
    }
    writeWhole(line.to->get(), line.whole, &cutShort_);
  }

  const pid_t owner_ = getpid();
  const std::vector<std::unique_ptr<Relay>> relays_;  // only the writer's thread uses them
  Descriptor wakeUp_;
  bool started_ = false;
  std::optional<Identity> cutShort_;
  std::mutex mutex_;
  std::deque<Line> lines_;
  std::vector<Destination> destinations_;
  std::size_t held_ = 0;  // bytes in lines_
  bool finishing_ = false;
  bool over_ = false;
  std::condition_variable ended_;
};

// It lives until the process ends, whatever its thread is held up in then.
std::atomic<Writer*> writer{nullptr};

Writer* writerHere() {
  Writer* const here = writer.load();
  return here && here->writesHere() ? here : nullptr;
}

void finishWriting() {
  if (Writer* const here = writerHere()) here->finish(lastLinesBound);
}

}  // namespace

void settleStandardStreams() {
  for (int stream = STDIN_FILENO; stream <= STDERR_FILENO; ++stream) {
    if (fcntl(stream, F_GETFD) >= 0 || errno != EBADF) continue;
    // The lowest free number is the one just found closed. As a standard stream, it is left open
    // for the processes that the game starts.
    const int opened = open("/dev/null", O_RDWR);
    if (opened >= 0 && opened != stream) close(opened);
  }
  std::signal(SIGPIPE, SIG_IGN);
  // A terminal that stops its background jobs when they write would stop the game, frozen, at its
  // first line: the game's own lines are dropped there instead, and a library's goes through.
  if (isatty(STDOUT_FILENO) || isatty(STDERR_FILENO)) std::signal(SIGTTOU, SIG_IGN);
  // Settled already.
  if (writerHere()) return;

  struct stat output {};
  struct stat error {};
  fstat(STDOUT_FILENO, &output);
  fstat(STDERR_FILENO, &error);
  const bool outputIsSocket = S_ISSOCK(output.st_mode);
  const bool bothOneFile = isSameFile(STDOUT_FILENO, STDERR_FILENO);
  if (S_ISFIFO(output.st_mode) || isatty(STDOUT_FILENO)) reopenWithoutWaiting(STDOUT_FILENO);
  if (S_ISFIFO(error.st_mode) || isatty(STDERR_FILENO)) reopenWithoutWaiting(STDERR_FILENO);
  std::vector<std::unique_ptr<Relay>> relays;
  if (outputIsSocket) {
    relays.push_back(std::make_unique<Relay>(STDOUT_FILENO));
    relays.back()->take(STDOUT_FILENO);
  }
  if (S_ISSOCK(error.st_mode)) {
    // One relay for both keeps their lines in the order they were written.
    if (!outputIsSocket || !bothOneFile) relays.push_back(std::make_unique<Relay>(STDERR_FILENO));
    relays.back()->take(STDERR_FILENO);
  }
  writer = new Writer{std::move(relays)};
  std::atexit(finishWriting);
}

void writeLine(int descriptor, std::string_view line) {
  if (Writer* const here = writerHere(); here && here->take(descriptor, line)) return;
  std::string whole{line};
  whole += '\n';
  writeWhole(descriptor, whole, nullptr);
}

void handOnTheLastLines() {
  finishWriting();
}

}  // namespace kingfall
