#include "platform/process/standard_streams.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/process/descriptor.h"
#include "playtest/temporary_folder.h"
#include "support/child_process.h"
#include "support/descriptors.h"
#include "support/held_folder.h"
#include "support/sanitizers.h"

namespace kingfall {
namespace {

TEST(StandardStreams, ThatWereClosedAreOpenOnTheNullDeviceBeforeAnyFileTakesThem) {
  const auto said = inChildProcess(std::nullopt, [] {
    struct stat null {};
    stat("/dev/null", &null);
    close(STDIN_FILENO);
    close(STDOUT_FILENO);
    close(STDERR_FILENO);
    settleStandardStreams();
    std::string faults;
    for (int stream = STDIN_FILENO; stream <= STDERR_FILENO; ++stream) {
      struct stat info {};
      if (fstat(stream, &info) != 0 || info.st_rdev != null.st_rdev) {
        faults += "stream " + std::to_string(stream) + " is not the null device; ";
      }
    }
    if (open("/dev/null", O_RDONLY) <= STDERR_FILENO) faults += "a file took a stream's number; ";
    if (write(STDOUT_FILENO, "x", 1) != 1) faults += "a line could not be written; ";
    return faults;
  });
  EXPECT_EQ(said, "");
}

TEST(StandardStreams, ThatNobodyReadsAnyMoreEndNothing) {
  // The child would end by SIGPIPE, and say nothing.
  const auto said = inChildProcess(std::nullopt, [] {
    int channel[2];
    if (pipe(channel) != 0) return std::string{"no pipe"};
    dup2(channel[1], STDOUT_FILENO);
    close(channel[0]);
    close(channel[1]);
    settleStandardStreams();
    std::cout << "a console line" << std::endl;
    return std::string{std::cout.good() ? "the line was written" : "dropped"};
  });
  EXPECT_EQ(said, "dropped");
}

TEST(StandardStreams, ThatAreFullDropWholeLinesAndHoldUpNoWriter) {
  // Output and error go to a pipe whose reader stopped reading, as launchers leave one.
  const auto said = inChildProcess(std::nullopt, [] {
    alarm(10);  // a write that waits ends the child
    int channel[2];
    if (pipe(channel) != 0) return std::string{"no pipe"};
    dup2(channel[1], STDOUT_FILENO);
    dup2(channel[1], STDERR_FILENO);
    settleStandardStreams();
    const std::string page(4096, 'x');
    for (std::size_t size = page.size(); size > 0;) {
      if (write(STDOUT_FILENO, page.data(), size) < 0) size /= 2;
    }

    std::string faults;
    writeLine(STDOUT_FILENO, "a console line");
    writeLine(STDERR_FILENO, "kingfall: a failure");
    std::fprintf(stderr, "a library's warning\n");
    // The copy that the process was given, which whoever started it shares, waits as before.
    if ((fcntl(channel[1], F_GETFL) & O_NONBLOCK) != 0) faults += "the shared copy waits no more; ";

    // What the game wrote while the pipe was full may go in once there is room, but only whole.
    fcntl(channel[0], F_SETFL, O_NONBLOCK);
    std::string read;
    char buffer[4096];
    for (ssize_t count; (count = ::read(channel[0], buffer, sizeof buffer)) > 0;) {
      read.append(buffer, static_cast<std::size_t>(count));
    }
    writeLine(STDOUT_FILENO, "kingfall: room at last");
    pollfd ready{.fd = channel[0], .events = POLLIN, .revents = 0};
    while (!read.ends_with("room at last\n") && poll(&ready, 1, 5000) == 1) {
      const ssize_t count = ::read(channel[0], buffer, sizeof buffer);
      read.append(buffer, static_cast<std::size_t>(std::max(count, ssize_t{0})));
    }
    std::istringstream lines{read.substr(std::min(read.find_first_not_of('x'), read.size()))};
    for (std::string line; std::getline(lines, line);) {
      if (line != "a console line" && line != "kingfall: a failure" &&
          line != "kingfall: room at last") {
        faults += "a line was written in part: " + line.substr(0, 80) + "; ";
      }
    }
    if (!read.ends_with("kingfall: room at last\n")) {
      faults += "a line was not written once there was room; ";
    }
    return faults;
  });
  EXPECT_EQ(said, "");
}

// A stream whose write waits, as a regular file does on a disk that no longer answers, holds up
// only the writer's thread: whoever writes a line returns at once, what comes meanwhile waits for
// the writer up to a bound past which it is dropped whole, and once the stream moves again every
// line that comes through it is whole. Here the stream is a socket that waits, and that the test
// reads only when it is done writing.
TEST(StandardStreams, ThatWaitHoldUpOnlyTheWriterAndLinesAreDroppedWhole) {
  const auto said = inChildProcess(std::nullopt, [] {
    alarm(20);  // a writer that waits ends the child, with its status
    settleStandardStreams();
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) return std::string{"no socket"};
    const int small = 4096;
    setsockopt(ends[0], SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    // Far more than the socket holds, so that its write waits for the reader.
    const std::string first(200000, 'y');
    const std::string line(100000, 'z');
    writeLine(ends[0], first);
    // More than the writer holds.
    for (int count = 0; count < 20; ++count) writeLine(ends[0], line);

    std::string read;
    char buffer[1 << 16];
    pollfd ready{.fd = ends[1], .events = POLLIN, .revents = 0};
    while (poll(&ready, 1, 1000) == 1) {
      const ssize_t count = ::read(ends[1], buffer, sizeof buffer);
      if (count <= 0) break;
      read.append(buffer, static_cast<std::size_t>(count));
    }
    writeLine(ends[0], "the last line");
    while (!read.ends_with("the last line\n") && poll(&ready, 1, 5000) == 1) {
      const ssize_t count = ::read(ends[1], buffer, sizeof buffer);
      if (count <= 0) break;
      read.append(buffer, static_cast<std::size_t>(count));
    }

    std::string faults;
    std::istringstream lines{read};
    int whole = 0;
    std::string got;
    if (!std::getline(lines, got) || got != first) faults += "the first line was not whole; ";
    for (; std::getline(lines, got) && got == line; ++whole) {
    }
    if (whole >= 20) faults += "none of the lines in the middle was dropped; ";
    if (got != "the last line")
      faults += "the line after the middle is " + got.substr(0, 80) + "; ";
    if (std::getline(lines, got)) faults += "a line more: " + got.substr(0, 80) + "; ";
    return faults;
  });
  EXPECT_EQ(said, "");
}

// Lines that wait for a writer held up hold a descriptor for each place that they go to, not one
// each: under the usual limit of 1,024 open files, thousands of them once left the game unable to
// open any file at all, and were dropped. Once the writer moves again, every one comes whole and in
// order. Here a socket that the test reads only later holds the writer up, and the lines wait for
// it to go to a regular file.
TEST(StandardStreams, ThatWaitLeaveTheGameItsFilesAndLoseNoLine) {
  const auto said = inChildProcess(std::nullopt, [] {
    alarm(20);  // a writer that waits ends the child, with its status
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = std::min<rlim_t>(1024, limit.rlim_max);
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0) return std::string{"no limit"};
    settleStandardStreams();
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) return std::string{"no socket"};
    const int small = 4096;
    setsockopt(ends[0], SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    const Descriptor file{memfd_create("console", MFD_CLOEXEC)};
    if (!file) return std::string{"no file"};
    // Far more than the socket holds, so that its write waits for the reader.
    writeLine(ends[0], std::string(200000, 'y'));
    constexpr int waiting = 5000;
    std::string expected;
    for (int line = 0; line < waiting; ++line) {
      const std::string text = "line " + std::to_string(line);
      writeLine(file.get(), text);
      expected += text + '\n';
    }

    std::string faults;
    std::vector<Descriptor> files;
    for (int count = 0; count < 200; ++count) {
      files.emplace_back(open("/dev/null", O_RDONLY | O_CLOEXEC));
      if (!files.back()) {
        faults += "only " + std::to_string(count) + " files could be opened; ";
        break;
      }
    }
    files.clear();

    // The writer moves again.
    char buffer[1 << 16];
    pollfd ready{.fd = ends[1], .events = POLLIN, .revents = 0};
    while (poll(&ready, 1, 1000) == 1 && ::read(ends[1], buffer, sizeof buffer) > 0) {
    }
    writeLine(file.get(), "the last line");
    expected += "the last line\n";
    std::string read;
    for (int tries = 0; tries < 500 && !read.ends_with("the last line\n"); ++tries) {
      usleep(10000);
      read.clear();
      for (ssize_t count; (count = pread(file.get(), buffer, sizeof buffer,
                                         static_cast<off_t>(read.size()))) > 0;) {
        read.append(buffer, static_cast<std::size_t>(count));
      }
    }
    if (read != expected) {
      const auto at = std::mismatch(read.begin(), read.end(), expected.begin(), expected.end());
      const auto from = static_cast<std::size_t>(at.first - read.begin());
      faults += "the lines differ after " + std::to_string(from) + " bytes of " +
                std::to_string(expected.size()) + ": " + read.substr(from, 40);
    }
    return faults;
  });
  EXPECT_EQ(said, "");
}

// The console is a file on a file system that holds every call, its file's status too, as a network
// disk does while its server is away, from before the game starts. The start, a line from any
// thread, a library's line, and a program that a library starts with streams of its own return all
// the same, and the lines arrive once the file system answers again.
TEST(StandardStreams, ThatAFileSystemHoldsHoldUpNeitherTheStartNorAnyLine) {
  if (const auto why = HeldFolder::unusable()) GTEST_SKIP() << *why;
  const TemporaryFolder folder;
  const std::filesystem::path source = folder.path() / "source";
  std::filesystem::create_directory(source);
  std::ofstream{source / "console"}.close();
  std::optional<std::string> said;
  {
    const HeldFolder disk{source, folder.path()};
    ASSERT_TRUE(disk.mounted());
    const std::filesystem::path file = disk.path() / "console";
    // Whatever the child does, even end while a call of its own is held, it is let go of in the
    // end, so that it can end and be waited for: far later than the child's work takes on the
    // busiest machine, from before it starts.
    const LetGoLater letGo{disk, std::chrono::seconds{20}};
    said = inChildProcess(std::nullopt, [&disk, &file] {
      {
        const Descriptor console{open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC)};
        if (!console) return std::string{"the console cannot be opened"};
        dup2(console.get(), STDOUT_FILENO);
        dup2(console.get(), STDERR_FILENO);
      }
      disk.hold();
      settleStandardStreams();
      writeLine(STDOUT_FILENO, "a console line");
      std::thread{[] { writeLine(STDERR_FILENO, "kingfall: a failure"); }}.join();
      std::fprintf(stderr, "a library's warning\n");
      // As a library starts a program with streams of its own.
      const pid_t program = fork();
      if (program == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execl("/bin/true", "true", nullptr);
        _exit(127);
      }
      std::string faults;
      int status = 0;
      if (program < 0 || waitpid(program, &status, 0) != program || status != 0) {
        faults += "the program did not run; ";
      }
      // Only the writer waits, for as long as the file system holds its calls. The test lets go
      // of them itself after a while, so a hold that is over by now is one that the start or a
      // line waited for.
      if (!eventually([&disk] { return aThreadWaitsForTheFileSystem() || !disk.holding(); })) {
        faults += "the writer never waited for the file system; ";
      }
      if (!disk.holding()) faults += "the start or a line waited for the file system; ";
      disk.release();

      // The library's line comes through a pipe of its own, in no order with the game's.
      const std::string library = "a library's warning\n";
      const std::string game = "a console line\nkingfall: a failure\n";
      const Descriptor console{open(file.c_str(), O_RDONLY | O_CLOEXEC)};
      std::string written;
      const auto arrived = [&] {
        char buffer[4096];
        const ssize_t count = pread(console.get(), buffer, sizeof buffer, 0);
        written.assign(buffer, static_cast<std::size_t>(std::max(count, ssize_t{0})));
        std::string rest = written;
        const auto at = rest.find(library);
        if (at == std::string::npos) return false;
        rest.erase(at, library.size());
        return rest == game;
      };
      if (!eventually(arrived)) faults += "the file holds: " + written;
      return faults;
    });
    // Which calls were held, and whose: the child's main thread has the child's own id.
    EXPECT_EQ(said, "") << "the file system said: " << disk.said();
  }
}

// A process that has opened every file that it may still writes its lines: a line that says "Too
// many open files" is written just when that is true. Each is looked for in the stream itself.
TEST(StandardStreams, AtTheLimitOfOpenFilesLoseNoLine) {
  if (typesCheckedAsUsed())
    GTEST_SKIP() << "the sanitizer's type checks need descriptors of their own";
  enum class Stream { outputOnAPipe, outputOnAFile, anotherPipe };
  for (const Stream stream : {Stream::outputOnAPipe, Stream::outputOnAFile, Stream::anotherPipe}) {
    const auto said = inChildProcess(std::nullopt, [stream] {
      alarm(20);
      int channel[2];
      if (pipe2(channel, O_CLOEXEC) != 0) return std::string{"no pipe"};
      const Descriptor file{memfd_create("console", MFD_CLOEXEC)};
      if (!file) return std::string{"no file"};
      if (stream == Stream::outputOnAPipe) dup2(channel[1], STDOUT_FILENO);
      if (stream == Stream::outputOnAFile) dup2(file.get(), STDOUT_FILENO);
      settleStandardStreams();
      const std::string line = "kingfall: Too many open files";
      {
        const EveryDescriptorTaken taken;
        writeLine(stream == Stream::anotherPipe ? channel[1] : STDOUT_FILENO, line);
        handOnTheLastLines();
      }
      char buffer[256];
      ssize_t count = 0;
      if (stream == Stream::outputOnAFile) {
        count = pread(file.get(), buffer, sizeof buffer, 0);
      } else {
        fcntl(channel[0], F_SETFL, O_NONBLOCK);
        count = read(channel[0], buffer, sizeof buffer);
      }
      const std::string read(buffer, static_cast<std::size_t>(std::max(count, ssize_t{0})));
      return read == line + '\n' ? std::string{} : "the stream got \"" + read + "\"";
    });
    EXPECT_EQ(said, "") << static_cast<int>(stream);
  }
}

// A pipe holds pages: lines that filled pages part way, or a first page read in part, leave it
// less room than its bytes say. A longer line than a page goes in whole or not at all.
TEST(StandardStreams, OnAPipeALongLineGoesInWholeOrNotAtAll) {
  struct Case {
    const char* pipe;
    std::vector<std::size_t> lines;  // of filler, each a write of its own, newline and all
    std::size_t readOut;             // then read out of it
    std::size_t longLine;
    bool goesIn;
  };
  const long page = sysconf(_SC_PAGESIZE);
  const std::size_t pageSize = static_cast<std::size_t>(page);
  std::vector<std::size_t> fourteenPages(14, pageSize);
  fourteenPages.push_back(100);
  for (const auto& [pipe, lines, readOut, longLine, goesIn] : {
           Case{"empty", {}, 0, 10000, true},
           Case{"fourteen pages and a hundred bytes, a page of it read", fourteenPages,
                pageSize - 100, 10000, false},
           Case{"ten lines that each fill half a page", std::vector<std::size_t>(10, 2100), 0,
                30000, false},
       }) {
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_NONBLOCK | O_CLOEXEC), 0);
    fcntl(ends[1], F_SETPIPE_SZ, 16 * page);
    for (const std::size_t size : lines) {
      const std::string filler = std::string(size - 1, 'x') + '\n';
      ASSERT_EQ(write(ends[1], filler.data(), filler.size()), static_cast<ssize_t>(size)) << pipe;
    }
    std::vector<char> buffer(1 << 17);
    if (readOut > 0) {
      ASSERT_EQ(read(ends[0], buffer.data(), readOut), readOut) << pipe;
    }
    const std::string line(longLine, 'y');
    writeLine(ends[1], line);
    writeLine(ends[1], "a console line");

    std::string held;
    for (ssize_t count; (count = read(ends[0], buffer.data(), buffer.size())) > 0;) {
      held.append(buffer.data(), static_cast<std::size_t>(count));
    }
    close(ends[0]);
    close(ends[1]);
    std::istringstream read{held};
    bool found = false;
    for (std::string got; std::getline(read, got);) {
      found = found || got == line;
      EXPECT_TRUE(got.find_first_not_of('x') == std::string::npos || got == line ||
                  got == "a console line")
          << pipe << ": a line was broken: " << got.substr(0, 20) << "... of " << got.size();
    }
    EXPECT_EQ(found, goesIn) << pipe;
  }
}

// A game started in the background from a terminal that stops its background jobs when they write,
// as `stty tostop` makes it, and one brought to the foreground.
TEST(StandardStreams, OnATerminalThatStopsBackgroundWritersDropTheGamesLinesThere) {
  const auto said = inChildProcess(std::nullopt, [] {
    alarm(10);
    int terminal = -1;
    int other = -1;
    if (openpty(&terminal, &other, nullptr, nullptr, nullptr) != 0) return std::string{"no pty"};
    // The session leader, whose terminal it becomes, and whose job is in the foreground.
    if (setsid() < 0 || ioctl(other, TIOCSCTTY, 0) != 0) return std::string{"no terminal"};
    termios settings{};
    tcgetattr(other, &settings);
    settings.c_lflag |= TOSTOP;
    tcsetattr(other, TCSANOW, &settings);
    fcntl(terminal, F_SETFL, O_NONBLOCK);

    std::string faults;
    for (const bool background : {true, false}) {
      const pid_t game = fork();
      if (game == 0) {
        if (background) setpgid(0, 0);
        dup2(other, STDOUT_FILENO);
        settleStandardStreams();
        writeLine(STDOUT_FILENO, "a console line");
        handOnTheLastLines();
        _exit(0);
      }
      int status = 0;
      waitpid(game, &status, WUNTRACED);
      if (WIFSTOPPED(status)) {
        faults += "the game was stopped; ";
        kill(game, SIGKILL);
        waitpid(game, &status, 0);
      }
      char buffer[256];
      const ssize_t count = read(terminal, buffer, sizeof buffer);
      const std::string shown(buffer, static_cast<std::size_t>(std::max(count, ssize_t{0})));
      if (background && !shown.empty()) faults += "a line was written in the background; ";
      if (!background && shown.find("a console line") == std::string::npos) {
        faults += "no line in the foreground; ";
      }
    }
    return faults;
  });
  EXPECT_EQ(said, "");
}

// Output and error on one end of a socket, as a desktop's journal or a launcher gives them.
class StandardStreamsOnASocket : public testing::TestWithParam<int> {
 protected:
  // The other end, which the test reads; -1 where there is none.
  int onSocket() {
    int ends[2];
    if (socketpair(AF_UNIX, GetParam(), 0, ends) != 0) return -1;
    dup2(ends[0], STDOUT_FILENO);
    dup2(ends[0], STDERR_FILENO);
    close(ends[0]);
    return ends[1];
  }

  // What the socket holds now, and what comes within a second, message by message.
  static std::vector<std::string> messages(int socket) {
    std::vector<std::string> all;
    char buffer[1 << 17];
    pollfd ready{.fd = socket, .events = POLLIN, .revents = 0};
    while (poll(&ready, 1, 1000) == 1) {
      const ssize_t count = recv(socket, buffer, sizeof buffer, 0);
      if (count <= 0) break;
      all.emplace_back(buffer, static_cast<std::size_t>(count));
    }
    return all;
  }

  bool byMessage() const { return GetParam() != SOCK_STREAM; }

  // Longer than a page, which the relay reads at a time.
  static std::string longLine() { return std::string(10000, 'y'); }
  // A path may hold any byte but a slash and a null, and the line that names it holds it whole.
  static std::string oddPath() { return "kingfall: Cannot save /home/p\x1eter/progress.json"; }
};

INSTANTIATE_TEST_SUITE_P(, StandardStreamsOnASocket, testing::Values(SOCK_STREAM, SOCK_DGRAM),
                         [](const auto& type) {
                           return type.param == SOCK_STREAM ? "Stream" : "Datagram";
                         });

TEST_P(StandardStreamsOnASocket, ThatIsFullAndUnreadDropWholeLinesAndHoldUpNoWriter) {
  const auto said = inChildProcess(std::nullopt, [this] {
    alarm(10);  // a write that waits ends the child
    const int console = onSocket();
    if (console < 0) return std::string{"no socket"};
    const std::string piece(256, 'x');
    for (std::size_t size = piece.size(); size > 0; size /= 2) {
      while (send(STDOUT_FILENO, piece.data(), size, MSG_DONTWAIT) > 0) {
      }
    }
    const int shared = dup(STDOUT_FILENO);
    settleStandardStreams();

    std::string faults;
    // Far more than any pipe holds.
    for (int line = 0; line < 20000; ++line) {
      if (line % 100 == 0) writeLine(STDOUT_FILENO, longLine());
      writeLine(STDOUT_FILENO, "a console line");
      writeLine(STDERR_FILENO, "kingfall: a failure");
      // As libraries write theirs, in pieces.
      std::fprintf(stderr, "a library's ");
      std::fprintf(stderr, "warning\n");
    }
    if ((fcntl(shared, F_GETFL) & O_NONBLOCK) != 0) faults += "the shared socket waits no more; ";

    std::string read;
    for (std::string message : messages(console)) {
      message.erase(0, message.find_first_not_of('x'));
      read += message;
      if (byMessage() && !message.empty() && message.back() != '\n') {
        faults += "a message is not a whole line: " + message + "; ";
      }
    }
    writeLine(STDERR_FILENO, "kingfall: room at last");
    for (const std::string& message : messages(console)) read += message;

    const std::set<std::string> written{"a console line", "kingfall: a failure",
                                        "a library's warning", "kingfall: room at last",
                                        longLine()};
    std::istringstream lines{read};
    std::string last;
    for (std::string line; std::getline(lines, line); last = line) {
      if (!written.contains(line)) faults += "a line was broken: " + line.substr(0, 80) + "; ";
    }
    if (last != "kingfall: room at last") faults += "a line was lost once there was room; ";
    return faults;
  });
  EXPECT_EQ(said, "");
}

TEST_P(StandardStreamsOnASocket, ThatIsReadGetEveryLineInOrderUpToTheEnd) {
  // The process exits at once after its last line, as the game does on returning from main.
  const auto said = inChildProcess(std::nullopt, [this] {
    const int console = onSocket();
    if (console < 0) return std::string{"no socket"};
    const pid_t game = fork();
    if (game == 0) {
      settleStandardStreams();
      for (int line = 0; line < 100; ++line) {
        writeLine(line % 2 == 0 ? STDOUT_FILENO : STDERR_FILENO, "line " + std::to_string(line));
        if (line == 50) writeLine(STDERR_FILENO, longLine());
        if (line == 70) writeLine(STDERR_FILENO, oddPath());
      }
      // A library's line comes through a pipe of its own, in no order with the game's.
      std::fprintf(stderr, "a library's %s\n", oddPath().c_str());
      std::exit(EXIT_SUCCESS);
    }
    int status = 0;
    EXPECT_TRUE(awaitEnd(game, status)) << "the game's lines held it up";
    std::string faults;
    std::string read;
    for (const std::string& message : messages(console)) {
      if (byMessage() && message.back() != '\n') faults += "a message is not one line; ";
      read += message;
    }
    const std::string library = "a library's " + oddPath() + '\n';
    if (const auto at = read.find(library); at == std::string::npos) {
      faults += "the library's line did not come whole; ";
    } else {
      read.erase(at, library.size());
    }
    std::string expected;
    for (int line = 0; line < 100; ++line) {
      expected += "line " + std::to_string(line) + '\n';
      // Each in two steps: in one, GCC 12 warns, wrongly, of copying past the end of a temporary.
      if (line == 50) expected.append(longLine()).append("\n");
      if (line == 70) expected.append(oddPath()).append("\n");
    }
    if (read != expected) faults += "the console got: " + read.substr(0, 1000);
    return faults;
  });
  EXPECT_EQ(said, "");
}

}  // namespace
}  // namespace kingfall
