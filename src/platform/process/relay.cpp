#include "platform/process/relay.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <utility>

namespace kingfall {

Relay::Relay(int socket) : console_(fcntl(socket, F_DUPFD_CLOEXEC, STDERR_FILENO + 1)) {
  int type = SOCK_STREAM;
  socklen_t length = sizeof type;
  getsockopt(socket, SOL_SOCKET, SO_TYPE, &type, &length);
  byMessage_ = type != SOCK_STREAM;
  int channel[2];
  if (!console_ || pipe2(channel, O_CLOEXEC | O_NONBLOCK) != 0) return;
  reading_ = Descriptor{channel[0]};
  writing_ = Descriptor{channel[1]};
}

bool Relay::take(int stream) const {
  return writing_ && dup2(writing_.get(), stream) == stream;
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
