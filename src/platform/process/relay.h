#pragma once

#include <poll.h>

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/process/descriptor.h"
#include "platform/process/whole_line.h"

namespace kingfall {

// A socket cannot be opened again, and its description is shared with whoever started the game, so
// it must go on waiting for them; nor can a regular file be opened again without losing the place
// that it shares, and on a disk that does not answer, even closing a copy of it waits, as a library
// does that starts a program with other streams. So the standard stream becomes a pipe of the
// game's own instead, which never makes a library wait, and the writer hands on what comes through
// it, line by line, each whole or not at all: what a socket cannot take at once is dropped, and a
// file waits for the writer alone. The game's own lines never go through the pipe: the writer hands
// them on itself, between the libraries' lines, so that nothing that a line holds can be taken for
// where one begins.
//
// A file, though, is written by a thread of its own, which alone holds a descriptor of it, in a
// table of descriptors of its own: every program that the game's libraries start gets a copy of the
// process's table, and closes the copies that it was given as it starts, and closing a file waits
// for its disk too. The writer hands that thread each line through a socket, which holds up to a
// bound, past which a line is dropped whole.
class Relay {
 public:
  explicit Relay(int console);
  Relay(const Relay&) = delete;
  Relay& operator=(const Relay&) = delete;

  // Marks the stream as one whose place the pipe takes; false where there is no relay.
  bool take(int stream);
  bool takes(int stream) const;
  // The pipe's end that the streams become, of which the writer keeps a copy for the game's lines.
  int writingEnd() const { return writing_.get(); }
  // Puts the pipe in the place of each stream that it takes, from the writer's thread: the old
  // stream's file, once the pipe has its number, is closed there, which may wait for its disk.
  void putInPlace();
  // Whether every stream that it takes is the pipe by now, and the copy of the old file that the
  // process shares is gone from the descriptors that a program started now would be handed.
  bool inPlace() const;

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
  // What the file's thread may be handed and not yet have written.
  static constexpr int mostForFile = 1 << 20;

  // Takes the lines for a file, from a thread of its own.
  void writeToFile(int file, int lines);

  Descriptor console_;
  Descriptor reading_;
  Descriptor writing_;
  Descriptor toFile_;  // where the console is a file that its own thread writes
  int linesForFile_ = -1;
  std::atomic<bool> fileThreadReady_ = false;
  std::atomic<bool> ownTable_ = false;
  std::atomic<int> oldCopy_ = -1;  // the shared copy of the file, until the pipe takes its number
  std::atomic<std::size_t> fed_ = 0;    // bytes handed to the file's thread
  std::atomic<std::size_t> filed_ = 0;  // and taken by it
  std::vector<int> streams_;
  bool toSocket_ = false;
  bool byMessage_ = false;
  std::optional<FileIdentity> cutShort_;  // where the console is a file
  std::string library_;                   // a library's line, as far as it has come
  bool dropping_ = false;                 // the rest of a line that was too long
  std::string unsent_;
};

}  // namespace kingfall
