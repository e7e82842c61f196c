#include "platform/standard_streams.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iostream>

#include "support/child_process.h"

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

}  // namespace
}  // namespace kingfall
