#include "platform/process/standard_streams.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/process/descriptor.h"
#include "platform/process/line_writer.h"
#include "platform/process/relay.h"
#include "platform/process/whole_line.h"

namespace kingfall {

namespace {

// A full pipe or a stopped terminal would hold up a write. Opening the stream again gives this
// process a description of its own, on which it can ask not to wait without changing the one that
// it shares with the processes that started it. A socket or a regular file cannot be opened again
// so: a relay takes its place instead.
void reopenWithoutWaiting(int stream) {
  const std::string path = "/proc/self/fd/" + std::to_string(stream);
  // A pipe that nobody reads any more cannot be opened; writes to it fail at once anyway.
  const Descriptor opened{open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
  if (opened) dup2(opened.get(), stream);
}

enum class StreamKind { pipe, terminal, socket, file, other };

// What a standard stream is, found without asking the file system that a regular file is on: one
// that holds its calls, as a network disk does while its server is away, would hold up the game's
// start. Only a pipe has a pipe's size, and only a socket a socket's type; a terminal is a device,
// and asking what the file is from what the kernel already knows of it, without syncing, asks no
// disk.
StreamKind kindOf(int stream) {
  int type = 0;
  socklen_t length = sizeof type;
  if (getsockopt(stream, SOL_SOCKET, SO_TYPE, &type, &length) == 0) return StreamKind::socket;
  if (fcntl(stream, F_GETPIPE_SZ) >= 0) return StreamKind::pipe;
  struct statx info {};
  if (statx(stream, "", AT_EMPTY_PATH | AT_STATX_DONT_SYNC, STATX_TYPE, &info) != 0) {
    return StreamKind::other;
  }
  if (S_ISREG(info.stx_mode)) return StreamKind::file;
  if (S_ISCHR(info.stx_mode) && isatty(stream)) return StreamKind::terminal;
  return StreamKind::other;
}

// How long the start waits at most for the writer to put its pipes in place: far longer than
// starting a thread takes, on the busiest machine.
constexpr std::chrono::milliseconds relaysBound{5000};

// How long the last lines may take to be handed on, as the process ends.
constexpr std::chrono::milliseconds lastLinesBound{500};

// It lives until the process ends, whatever its thread is held up in then.
std::atomic<LineWriter*> writer{nullptr};

LineWriter* writerHere() {
  LineWriter* const here = writer.load();
  return here && here->writesHere() ? here : nullptr;
}

void finishWriting() {
  if (LineWriter* const here = writerHere()) here->finish(lastLinesBound);
}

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
  const StreamKind output = kindOf(STDOUT_FILENO);
  const StreamKind error = kindOf(STDERR_FILENO);
  // A terminal that stops its background jobs when they write would stop the game, frozen, at its
  // first line: the game's own lines are dropped there instead, and a library's goes through.
  if (output == StreamKind::terminal || error == StreamKind::terminal) {
    std::signal(SIGTTOU, SIG_IGN);
  }
  // Settled already.
  if (writerHere()) return;

  if (output == StreamKind::pipe || output == StreamKind::terminal) {
    reopenWithoutWaiting(STDOUT_FILENO);
  }
  if (error == StreamKind::pipe || error == StreamKind::terminal) {
    reopenWithoutWaiting(STDERR_FILENO);
  }
  const auto relayed = [](StreamKind kind) {
    return kind == StreamKind::socket || kind == StreamKind::file;
  };
  // One relay for both keeps their lines in the order they were written. A socket is known by
  // its status, which asks no disk; a file only by whether the two share its description.
  const bool bothOne =
      output == error && (output == StreamKind::socket
                              ? isSameFile(STDOUT_FILENO, STDERR_FILENO)
                              : shareAnOpenFile(STDOUT_FILENO, STDERR_FILENO).value_or(false));
  std::vector<std::unique_ptr<Relay>> relays;
  if (relayed(output)) {
    relays.push_back(std::make_unique<Relay>(STDOUT_FILENO));
    relays.back()->take(STDOUT_FILENO);
  }
  if (relayed(error)) {
    if (!relayed(output) || !bothOne) relays.push_back(std::make_unique<Relay>(STDERR_FILENO));
    relays.back()->take(STDERR_FILENO);
  }
  LineWriter* const started = new LineWriter{std::move(relays)};
  writer = started;
  // Without a thread of its own, as where the process may open no more files, nobody would read
  // the pipes, which then stay out of place.
  if (!started->writesHere()) return;
  // The writer puts the pipes in place as it starts; nothing may write to the streams, nor start a
  // program on them, before then. Only the closing of the old file may wait, and that waits in a
  // thread of its own, once the pipe has its number.
  const auto giveUp = std::chrono::steady_clock::now() + relaysBound;
  while (!started->relaysInPlace() && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::microseconds{100});
  }
  std::atexit(finishWriting);
}

void writeLine(int descriptor, std::string_view line) {
  if (LineWriter* const here = writerHere(); here && here->take(descriptor, line)) return;
  std::string whole{line};
  whole += '\n';
  writeWhole(descriptor, whole, nullptr);
}

void handOnTheLastLines() {
  finishWriting();
}

}  // namespace kingfall
