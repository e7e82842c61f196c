#include "platform/process/relay.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

namespace kingfall {

Relay::Relay(int console) : console_(fcntl(console, F_DUPFD_CLOEXEC, STDERR_FILENO + 1)) {
  int type = SOCK_STREAM;
  socklen_t length = sizeof type;
  toSocket_ = getsockopt(console, SOL_SOCKET, SO_TYPE, &type, &length) == 0;
  byMessage_ = toSocket_ && type != SOCK_STREAM;
  int channel[2];
  if (!console_ || pipe2(channel, O_CLOEXEC | O_NONBLOCK) != 0) return;
  reading_ = Descriptor{channel[0]};
  writing_ = Descriptor{channel[1]};
  int feed[2];
  if (toSocket_ || socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, feed) != 0) return;
  linesForFile_ = feed[0];
  toFile_ = Descriptor{feed[1]};
  fcntl(toFile_.get(), F_SETFL, O_NONBLOCK);
  const int most = mostForFile;
  setsockopt(toFile_.get(), SOL_SOCKET, SO_SNDBUF, &most, sizeof most);
}

void Relay::writeToFile(int file, int lines) {
  ownTable_ = unshare(CLONE_FILES) == 0;
  fileThreadReady_ = true;
  // Its copies of the rest, as of the standard streams that were the file, are closed here, where
  // waiting harms nobody.
  if (ownTable_) {
    const int low = std::min(file, lines);
    const int high = std::max(file, lines);
    if (low > 0) close_range(0, low - 1, 0);
    if (high > low + 1) close_range(low + 1, high - 1, 0);
    close_range(high + 1, ~0U, 0);
  }
  std::optional<FileIdentity> cutShort;
  std::string line(mostForFile, '\0');
  for (;;) {
    const ssize_t count = recv(lines, line.data(), line.size(), 0);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return;
    writeWhole(file, line.substr(0, static_cast<std::size_t>(count)), &cutShort);
    filed_ += static_cast<std::size_t>(count);
  }
}

bool Relay::take(int stream) {
  if (!writing_) return false;
  streams_.push_back(stream);
  return true;
}

bool Relay::takes(int stream) const {
  return std::find(streams_.begin(), streams_.end(), stream) != streams_.end();
}

void Relay::putInPlace() {
  if (toFile_) {
    const int file = console_.get();
    try {
      std::thread{[this, file] { writeToFile(file, linesForFile_); }}.detach();
      while (!fileThreadReady_) std::this_thread::yield();
      // That thread has copies of its own now; these, closed, may wait for the disk. Where the
      // system gave it no table of its own, it shares these. The copy of the file is not closed
      // but made a copy of the pipe, which is seen at once, though the old file's closing then
      // waits: a program started before it went, as a library starts one, would be handed the
      // file, and would wait for the disk as it closed it. That number stays the pipe's, so that
      // no other file takes it meanwhile and seems to be the file still.
      if (ownTable_) {
        const int lines = std::exchange(linesForFile_, -1);
        const int copy = console_.release();
        oldCopy_ = copy;
        std::thread{[lines, copy, pipe = writing_.get()] {
          close(lines);
          dup3(pipe, copy, O_CLOEXEC);
        }}.detach();
      }
    } catch (const std::system_error&) {
      toFile_ = Descriptor{};  // the writer writes the file itself
    }
  }
  // Each in a thread of its own, so that the one whose old file waits to close holds up neither
  // the other nor the writer. Short of threads, the writer does it itself.
  for (const int stream : streams_) {
    const int pipe = writing_.get();
    try {
      std::thread{[pipe, stream] { dup2(pipe, stream); }}.detach();
    } catch (const std::system_error&) {
      dup2(pipe, stream);
    }
  }
}

bool Relay::inPlace() const {
  const auto isThePipe = [this](int descriptor) {
    const std::optional<bool> same = shareAnOpenFile(descriptor, writing_.get());
    return same ? *same : isSameFile(descriptor, writing_.get());
  };
  if (const int old = oldCopy_; old >= 0 && !isThePipe(old)) return false;
  return std::all_of(streams_.begin(), streams_.end(), isThePipe);
}

void Relay::readLibraries() {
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

void Relay::hand(const std::string& line) {
  if (toFile_) {
    const ssize_t sent = send(toFile_.get(), line.data(), line.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (sent > 0) fed_ += static_cast<std::size_t>(sent);
    return;
  }
  if (!toSocket_) {
    writeWhole(console_.get(), line, &cutShort_);
    return;
  }
  if (!unsent_.empty()) sendRest();
  if (!unsent_.empty()) return;
  const ssize_t sent = send(console_.get(), line.data(), line.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
  if (sent >= 0 && !byMessage_) unsent_ = line.substr(static_cast<std::size_t>(sent));
}

void Relay::sendRest() {
  const ssize_t sent =
      send(console_.get(), unsent_.data(), unsent_.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
  if (sent >= 0) {
    unsent_.erase(0, static_cast<std::size_t>(sent));
  } else if (errno != EAGAIN && errno != EINTR) {
    unsent_.clear();  // nobody will read it
  }
}

void Relay::finish() {
  readLibraries();
  if (!unsent_.empty()) sendRest();
  if (!library_.empty() && !dropping_) hand(library_);
  // Whoever ends the process waits no longer than their bound for this.
  while (filed_ < fed_) std::this_thread::sleep_for(std::chrono::milliseconds{1});
}

}  // namespace kingfall
