/*
 * Puts descriptors 0 to 2 into a bad state, calls settleStandardStreams, and then checks what
 * writing to them does. All of this happens inside inChildProcess, since the test runner needs its
 * own streams. Each child returns its findings as a string, which the parent compares with the
 * expected one.
 */
#include "platform/standard_streams.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "support/child_process.h"

namespace kingfall {
namespace {

TEST(StandardStreams, ThatWereClosedAreOpenOnTheNullDeviceBeforeAnyFileTakesThem) {
  const auto said = inChildProcess(std::nullopt, [] {
    // Read before the streams close: st_rdev tells which device a file stands for, so it can be
    // compared below.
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
    // A new descriptor takes the lowest free number, so a result of 0 to 2 means that a stream was
    // left closed.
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
    // Standard output is now the only write end, and no read end is left.
    close(channel[1]);
    settleStandardStreams();
    // std::endl flushes, so a failed write shows in the stream's state at once.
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
    // Each refused write halves the size, from 4096 down to 1 and then 0, so at the end not even
    // one byte fits.
    for (std::size_t size = page.size(); size > 0;) {
      if (write(STDOUT_FILENO, page.data(), size) < 0) size /= 2;
    }

    std::string faults;
    writeLine(STDOUT_FILENO, "a console line");
    writeLine(STDERR_FILENO, "kingfall: a failure");
    std::fprintf(stderr, "a library's warning\n");
    // The copy that the process was given, which whoever started it shares, waits as before.
    if ((fcntl(channel[1], F_GETFL) & O_NONBLOCK) != 0) faults += "the shared copy waits no more; ";

    // Write ends are still open, so a read of the emptied pipe would wait instead of ending the
    // loop.
    fcntl(channel[0], F_SETFL, O_NONBLOCK);
    std::string read;
    char buffer[4096];
    for (ssize_t count; (count = ::read(channel[0], buffer, sizeof buffer)) > 0;) {
      read.append(buffer, static_cast<std::size_t>(count));
    }
    if (read.find_first_not_of('x') != std::string::npos) faults += "a line was written in part; ";
    writeLine(STDOUT_FILENO, "a console line");
    const ssize_t count = ::read(channel[0], buffer, sizeof buffer);
    // A failed read gives -1, which is taken as an empty string.
    if (std::string(buffer, std::max(count, ssize_t{0})) != "a console line\n") {
      faults += "a line was not written once there was room; ";
    }
    return faults;
  });
  EXPECT_EQ(said, "");
}

}  // namespace
}  // namespace kingfall
