#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process/descriptor.h"
#include "platform/process/relay.h"
#include "platform/process/whole_line.h"

namespace kingfall {

// The thread that writes every line of the game's, and hands on the libraries' to a socket. A
// thread that writes a line only queues it; the writer alone ever waits for a stream.
class LineWriter {
 public:
  // What it holds at most, past which a line is dropped whole: far more than the game writes in a
  // minute, and little for the memory that it takes.
  static constexpr std::size_t mostHeld = 1 << 20;

  // Keeps a copy of standard output and error of its own from the start, so that a line to either
  // never waits for a descriptor that the process may have run out of by then.
  explicit LineWriter(std::vector<std::unique_ptr<Relay>> relays);
  LineWriter(const LineWriter&) = delete;
  LineWriter& operator=(const LineWriter&) = delete;

  // Whether it writes this process's lines: a copy of the process that forked has no thread of
  // the writer's.
  bool writesHere() const { return started_ && getpid() == owner_; }

  // Whether the pipes of the relays have taken the places of their streams, which the writer's
  // thread does first of all.
  bool relaysInPlace() const;

  // Queues the line, or drops it where the writer holds too much already, or is finishing. False
  // where it has finished, or where the process can open no copy of the descriptor for the line
  // to wait on, so that the line is the caller's to write. Nothing here asks a file system
  // anything: one that holds its calls, as a network disk does while its server is away, would
  // hold up the caller too.
  bool take(int descriptor, std::string_view line);

  // Hands on what it holds, and stops; or, should that take longer than `bound`, as where a stream
  // holds it up, leaves it to go on. From whichever thread ends the process first; one that comes
  // later waits no longer than the bound either.
  void finish(std::chrono::milliseconds bound);

 private:
  struct Line {
    std::shared_ptr<const Descriptor> to;
    std::string whole;
  };

  // The writer's own copy of a caller's descriptor, which every line queued for that place shares.
  // The caller may then close theirs at once without the line going to whatever file takes the
  // number next; and however many lines wait, the writer holds one descriptor for each place,
  // leaving the game the rest of what it may open. Those of standard output and error stand for as
  // long as the writer does; any other is closed with the last line that waits on it.
  struct Destination {
    int callersNumber;
    std::weak_ptr<const Descriptor> copy;
  };

  // The copy that lines to the caller's descriptor share; a new one where none is open on the
  // same open file. None where the process may open no more. Under the lock.
  std::shared_ptr<const Descriptor> copyFor(int descriptor);
  void wake() const;
  void run();
  void deliver(const Line& line);

  const pid_t owner_ = getpid();
  // Only the writer's thread uses them, but for asking whether they are in place.
  const std::vector<std::unique_ptr<Relay>> relays_;
  Descriptor wakeUp_;
  std::vector<std::shared_ptr<const Descriptor>> standing_;
  bool started_ = false;
  std::optional<FileIdentity> cutShort_;
  std::mutex mutex_;
  std::deque<Line> lines_;
  std::vector<Destination> destinations_;
  std::size_t held_ = 0;  // bytes in lines_
  bool finishing_ = false;
  bool over_ = false;
  std::condition_variable ended_;
};

}  // namespace kingfall
