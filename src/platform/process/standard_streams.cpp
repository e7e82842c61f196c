#include "platform/process/standard_streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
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
// it shares with the processes that started it. A regular file cannot be opened again without
// losing the place that it shares; only the writer's own thread waits for it.
void reopenWithoutWaiting(int stream) {
  const std::string path = "/proc/self/fd/" + std::to_string(stream);
  // A pipe that nobody reads any more cannot be opened; writes to it fail at once anyway.
  const Descriptor opened{open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
  if (opened) dup2(opened.get(), stream);
}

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
  // A terminal that stops its background jobs when they write would stop the game, frozen, at its
  // first line: the game's own lines are dropped there instead, and a library's goes through.
  if (isatty(STDOUT_FILENO) || isatty(STDERR_FILENO)) std::signal(SIGTTOU, SIG_IGN);
  // Settled already.
  if (writerHere()) return;

  struct stat output {};
  struct stat error {};
  fstat(STDOUT_FILENO, &output);
  fstat(STDERR_FILENO, &error);
  const bool outputIsSocket = S_ISSOCK(output.st_mode);
  const bool bothOneFile = isSameFile(STDOUT_FILENO, STDERR_FILENO);
  if (S_ISFIFO(output.st_mode) || isatty(STDOUT_FILENO)) reopenWithoutWaiting(STDOUT_FILENO);
  if (S_ISFIFO(error.st_mode) || isatty(STDERR_FILENO)) reopenWithoutWaiting(STDERR_FILENO);
  std::vector<std::unique_ptr<Relay>> relays;
  if (outputIsSocket) {
    relays.push_back(std::make_unique<Relay>(STDOUT_FILENO));
    relays.back()->take(STDOUT_FILENO);
  }
  if (S_ISSOCK(error.st_mode)) {
    // One relay for both keeps their lines in the order they were written.
    if (!outputIsSocket || !bothOneFile) relays.push_back(std::make_unique<Relay>(STDERR_FILENO));
    relays.back()->take(STDERR_FILENO);
  }
  writer = new LineWriter{std::move(relays)};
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
