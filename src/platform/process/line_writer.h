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

  explicit LineWriter(std::vector<std::unique_ptr<Relay>> relays);
  LineWriter(const LineWriter&) = delete;
  LineWriter& operator=(const LineWriter&) = delete;

  // Whether it writes this process's lines: a copy of the process that forked has no thread of
  // the writer's.
  bool writesHere() const { return started_ && getpid() == owner_; }

  // Queues the line, or drops it where the writer holds too much already, or is finishing. False
  // where it has finished, so that the line is the caller's to write.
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

  // Where lines wait to go, a descriptor and the file that it is open on, and the writer's own
  // copy of it, which those lines share. With a copy of its own, the caller may close theirs at
  // once, and no file opened meanwhile takes its number; and with one for each place, however many
  // lines wait, the writer holds a descriptor or two, and leaves the game the rest of what it may
  // open. The copy is closed with the last line that waits for it.
  struct Destination {
    int descriptor;
    FileIdentity file;
    std::weak_ptr<const Descriptor> copy;
  };

  // The copy that lines to this place share; a new one where none waits. None where the process
  // may open no more. Under the lock.
  std::shared_ptr<const Descriptor> copyOf(int descriptor, FileIdentity file);
  void wake() const;
  void run();
  void deliver(const Line& line);

  const pid_t owner_ = getpid();
  const std::vector<std::unique_ptr<Relay>> relays_;  // only the writer's thread uses them
  Descriptor wakeUp_;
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
