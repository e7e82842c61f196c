#include "platform/process/whole_line.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <climits>
#include <cstddef>

namespace kingfall {
namespace {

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

}  // namespace

std::optional<FileIdentity> identityOf(int descriptor) {
  struct stat info {};
  if (fstat(descriptor, &info) != 0) return std::nullopt;
  return FileIdentity{info.st_dev, info.st_ino};
}

void writeWhole(int descriptor, const std::string& whole, std::optional<FileIdentity>* cutShort) {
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

}  // namespace kingfall
