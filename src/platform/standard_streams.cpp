#include "platform/standard_streams.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

namespace kingfall {

namespace {

// A full pipe or a stopped terminal would hold up a write. Opening the stream again gives this
// process a description of its own, on which it can ask not to wait without changing the one that
// it shares with the processes that started it. A regular file never holds one up, and cannot be
// opened again without losing the place that it shares; a socket cannot be opened again at all, and
// is left to the check before each line.
void writeWithoutWaiting(int stream) {
  struct stat status {};
  if (fstat(stream, &status) != 0 || !(S_ISFIFO(status.st_mode) || isatty(stream))) return;
  const std::string path = "/proc/self/fd/" + std::to_string(stream);
  // A pipe that nobody reads any more cannot be opened; writes to it fail at once anyway.
  const int opened = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (opened < 0) return;
  dup2(opened, stream);
  close(opened);
}

}  // namespace

void settleStandardStreams() {
  for (int stream = STDIN_FILENO; stream <= STDERR_FILENO; ++stream) {
    if (fcntl(stream, F_GETFD) >= 0 || errno != EBADF) continue;
    // The lowest free number is the one just found closed.
    const int opened = open("/dev/null", O_RDWR);
    if (opened >= 0 && opened != stream) close(opened);
  }
  std::signal(SIGPIPE, SIG_IGN);
  writeWithoutWaiting(STDOUT_FILENO);
  writeWithoutWaiting(STDERR_FILENO);
}

void writeLine(int descriptor, std::string_view line) {
  std::string whole{line};
  whole += '\n';
  // A stream that waits, such as a socket, says here whether it has room. A pipe takes a line of
  // up to a page whole or not at all.
  pollfd stream{.fd = descriptor, .events = POLLOUT, .revents = 0};
  if (poll(&stream, 1, 0) != 1 || (stream.revents & POLLOUT) == 0) return;
  [[maybe_unused]] const ssize_t written = write(descriptor, whole.data(), whole.size());
}

}  // namespace kingfall
