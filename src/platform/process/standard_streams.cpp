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

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/process/descriptor.h"

namespace kingfall {

namespace {

// A full pipe or a stopped terminal would hold up a write. Opening the stream again gives this
// process a description of its own, on which it can ask not to wait without changing the one that
// it shares with the processes that started it. A regular file never holds one up, and cannot be
// opened again without losing the place that it shares.
void reopenWithoutWaiting(int stream) {
  const std::string path = "/proc/self/fd/" + std::to_string(stream);
  // A pipe that nobody reads any more cannot be opened; writes to it fail at once anyway.
  const Descriptor opened{open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
  if (opened) dup2(opened.get(), stream);
}

// A socket cannot be opened again, and its description is shared with whoever started the game, so
// it must go on waiting for them. The standard streams become a pipe of the game's own instead,
// which never makes a writer wait, and this relay hands on what comes through it from a thread of
// its own, line by line, each whole or not at all: what the socket cannot take at once is dropped.
class Relay {
 public:
  explicit Relay(int socket)
      : console_(fcntl(socket, F_DUPFD_CLOEXEC, STDERR_FILENO + 1)),
        wakeUp_(eventfd(0, EFD_CLOEXEC)) {
    int type = SOCK_STREAM;
    socklen_t length = sizeof type;
    getsockopt(socket, SOL_SOCKET, SO_TYPE, &type, &length);
    byMessage_ = type != SOCK_STREAM;
    int channel[2];
    if (!console_ || !wakeUp_ || pipe2(channel, O_CLOEXEC | O_NONBLOCK) != 0) return;
    reading_ = Descriptor{channel[0]};
    writing_ = Descriptor{channel[1]};
    // Signals are for the threads that act on them.
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    thread_ = std::thread{[this] { run(); }};
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
  }
  Relay(const Relay&) = delete;
  Relay& operator=(const Relay&) = delete;

  // Puts the pipe in the place of the stream; false where there is no relay.
  bool take(int stream) const { return writing_ && dup2(writing_.get(), stream) == stream; }

  // Whether what is written to the descriptor comes through this relay.
  bool relays(int descriptor) const { return isSameFile(descriptor, writing_.get()); }

  // Starts each of the game's own lines through the pipe, which goes in whole, so that the rest of
  // a library's line that was cut short, as where the pipe was full for its second piece, is
  // dropped rather than glued to it. No line has one of its own.
  static constexpr char ownLine = '\x1e';

  // Hands on what the streams hold now, and stops; or, should that take longer than `bound`, as on
  // a machine that holds the thread up, leaves it to go on. Returns whether it stopped.
  bool finish(std::chrono::milliseconds bound) {
    // A copy of the process that forked has no thread of the relay's.
    if (!thread_.joinable() || getpid() != owner_) return true;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(wakeUp_.get(), &one, sizeof one);
    std::unique_lock lock{mutex_};
    if (!ended_.wait_for(lock, bound, [this] { return over_; })) return false;
    lock.unlock();
    thread_.join();
    return true;
  }

 private:
  // A longer line is dropped whole: no line of the game's, nor any library's, comes near it.
  static constexpr std::size_t longestLine = 1 << 16;

  void run() {
    std::string line;
    bool dropping = false;  // the rest of a line that was too long
    for (bool finishing = false, open = true; open && !finishing;) {
      pollfd ready[] = {
          {.fd = reading_.get(), .events = POLLIN, .revents = 0},
          {.fd = wakeUp_.get(), .events = POLLIN, .revents = 0},
          {.fd = unsent_.empty() ? -1 : console_.get(), .events = POLLOUT, .revents = 0}};
      if (poll(ready, std::size(ready), -1) < 0) continue;
      if (ready[2].revents != 0) sendRest();
      finishing = ready[1].revents != 0;
      char buffer[4096];
      ssize_t count = 0;
      while ((count = read(reading_.get(), buffer, sizeof buffer)) > 0) {
        for (const char byte : std::string_view(buffer, static_cast<std::size_t>(count))) {
          if (byte == ownLine) {
            line.clear();
            dropping = false;
            continue;
          }
          if (!dropping) line += byte;
          if (byte == '\n') {
            if (!dropping) hand(std::exchange(line, {}));
            dropping = false;
          } else if (line.size() == longestLine) {
            line.clear();
            dropping = true;
          }
        }
      }
      // Every writing end has gone.
      open = count != 0;
    }
    if (!unsent_.empty()) sendRest();
    if (!line.empty()) hand(line);
    const std::lock_guard lock{mutex_};
    over_ = true;
    ended_.notify_all();
  }

  // A stream socket may take a line in part; the rest goes first, and whatever comes before it
  // has gone is dropped, so that no line is ever broken by another.
  void hand(const std::string& line) {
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

  pid_t owner_ = getpid();
  Descriptor console_;
  Descriptor wakeUp_;
  Descriptor reading_;
  Descriptor writing_;
  bool byMessage_ = false;
  std::string unsent_;
  std::mutex mutex_;
  std::condition_variable ended_;
  bool over_ = false;
  std::thread thread_;
};

// They live until the process ends, when they hand on the last lines.
std::vector<std::unique_ptr<Relay>>& relays() {
  static auto& all = *new std::vector<std::unique_ptr<Relay>>;
  return all;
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

// Whether the mutex could be had within the bound. (A timed mutex's own timed lock is one that
// the thread sanitizer cannot follow.)
bool lockWithin(std::mutex& mutex, std::chrono::milliseconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (!mutex.try_lock()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds{1});
  }
  return true;
}

// How long the last lines may take to be handed on, as the process ends.
constexpr std::chrono::milliseconds lastLinesBound{500};

// From whichever thread ends the process first; one that comes later waits no longer than the
// bound either, since the process ends all the same.
void finishRelays() {
  static std::mutex finishing;
  if (!lockWithin(finishing, lastLinesBound)) return;
  const auto deadline = std::chrono::steady_clock::now() + lastLinesBound;
  for (const auto& relay : relays()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (!relay->finish(std::max(left, std::chrono::milliseconds{0}))) break;
  }
  finishing.unlock();
}

// Where a line went in part, as the rest of a line that a library wrote may make it: its newline,
// still to be written before the next line on that stream, so that the two are not glued.
int cutShort = -1;
std::mutex writing;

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

  struct stat output {};
  struct stat error {};
  fstat(STDOUT_FILENO, &output);
  fstat(STDERR_FILENO, &error);
  const bool outputIsSocket = S_ISSOCK(output.st_mode);
  const bool bothOneFile = isSameFile(STDOUT_FILENO, STDERR_FILENO);
  if (S_ISFIFO(output.st_mode) || isatty(STDOUT_FILENO)) reopenWithoutWaiting(STDOUT_FILENO);
  if (S_ISFIFO(error.st_mode) || isatty(STDERR_FILENO)) reopenWithoutWaiting(STDERR_FILENO);
  if (outputIsSocket) {
    relays().push_back(std::make_unique<Relay>(STDOUT_FILENO));
    relays().back()->take(STDOUT_FILENO);
  }
  if (S_ISSOCK(error.st_mode)) {
    // One relay for both keeps their lines in the order they were written.
    if (!outputIsSocket || !bothOneFile) {
      relays().push_back(std::make_unique<Relay>(STDERR_FILENO));
    }
    relays().back()->take(STDERR_FILENO);
  }
  if (!relays().empty()) std::atexit(finishRelays);
}

void writeLine(int descriptor, std::string_view line) {
  if (stopsBackgroundWriters(descriptor)) return;
  const bool relayed =
      std::any_of(relays().begin(), relays().end(),
                  [descriptor](const auto& relay) { return relay->relays(descriptor); });
  std::string whole = relayed ? std::string{Relay::ownLine} : std::string{};
  whole += line;
  whole += '\n';
  // One line at a time from the game's threads, so that none takes the room that another counted
  // on. Each write here waits for nothing, but a regular file on a disk that does not answer could
  // hold one up, and the game's last line must not wait for it.
  const std::unique_lock lock = lockWithin(writing, std::chrono::milliseconds{100})
                                    ? std::unique_lock{writing, std::adopt_lock}
                                    : std::unique_lock<std::mutex>{};
  if (lock.owns_lock() && cutShort >= 0 && isSameFile(cutShort, descriptor)) {
    if (write(descriptor, "\n", 1) != 1) return;
    cutShort = -1;
  }
  // A stream that waits says here whether it has room. A pipe takes a line of up to a page whole or
  // not at all.
  pollfd stream{.fd = descriptor, .events = POLLOUT, .revents = 0};
  if (poll(&stream, 1, 0) != 1 || (stream.revents & POLLOUT) == 0) return;
  // A longer one it would take in part, as far as it has room.
  if (whole.size() > PIPE_BUF && !hasRoomFor(descriptor, whole.size())) return;
  const ssize_t written = write(descriptor, whole.data(), whole.size());
  if (written > 0 && static_cast<std::size_t>(written) < whole.size() &&
      write(descriptor, "\n", 1) != 1 && lock.owns_lock()) {
    cutShort = descriptor;
  }
}

void handOnTheLastLines() {
  finishRelays();
}

}  // namespace kingfall
