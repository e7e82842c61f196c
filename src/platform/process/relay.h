#pragma once

#include <poll.h>

#include <cstddef>
#include <string>

#include "platform/process/descriptor.h"

namespace kingfall {

// A socket cannot be opened again, and its description is shared with whoever started the game, so
// it must go on waiting for them. The standard stream becomes a pipe of the game's own instead,
// which never makes a library wait, and the writer hands on what comes through it, line by line,
// each whole or not at all: what the socket cannot take at once is dropped. The game's own lines
// never go through the pipe: the writer hands them to the socket itself, between the libraries'
// lines, so that nothing that a line holds can be taken for where one begins.
class Relay {
 public:
  explicit Relay(int socket);
  Relay(const Relay&) = delete;
  Relay& operator=(const Relay&) = delete;

  // Puts the pipe in the place of the stream; false where there is no relay.
  bool take(int stream) const;

  // Whether what is written to the descriptor comes through this relay.
  bool relays(int descriptor) const { return isSameFile(descriptor, writing_.get()); }

  // What the writer waits on for this relay: the libraries' lines, and room on the socket for the
  // rest of a line that it took in part.
  pollfd libraries() const { return {.fd = reading_.get(), .events = POLLIN, .revents = 0}; }
  pollfd room() const {
    return {.fd = unsent_.empty() ? -1 : console_.get(), .events = POLLOUT, .revents = 0};
  }

  // Takes in what the libraries wrote so far, and hands on each line that it completes.
  void readLibraries();

  // A stream socket may take a line in part; the rest goes first, and whatever comes before it
  // has gone is dropped, so that no line is ever broken by another.
  void hand(const std::string& line);
  void sendRest();

  // Hands on what the libraries wrote up to now, the last line too, though it has no newline yet.
  void finish();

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

}  // namespace kingfall
