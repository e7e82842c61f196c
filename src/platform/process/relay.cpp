#include "platform/process/relay.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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
}

bool Relay::take(int stream) {
  if (!writing_) return false;
  streams_.push_back(stream);
  return true;
}

bool Relay::takes(int stream) const {
  return std::find(streams_.begin(), streams_.end(), stream) != streams_.end();
}

void Relay::putInPlace() const {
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
  return std::all_of(streams_.begin(), streams_.end(), [this](int stream) {
    const std::optional<bool> same = shareAnOpenFile(stream, writing_.get());
    return same ? *same : isSameFile(stream, writing_.get());
  });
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
}

}  // namespace kingfall
