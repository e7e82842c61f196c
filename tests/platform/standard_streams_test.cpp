#include "platform/standard_streams.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iostream>

namespace kingfall {
namespace {

// Runs `body` in a child process, and gives how it ended.
int inChild(void (*body)()) {
  const pid_t child = fork();
  if (child == 0) {
    body();
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

TEST(StandardStreams, ThatWereClosedAreOpenOnTheNullDeviceBeforeAnyFileTakesThem) {
  const int status = inChild([] {
    struct stat null {};
    stat("/dev/null", &null);
    close(STDIN_FILENO);
    close(STDOUT_FILENO);
    close(STDERR_FILENO);
    settleStandardStreams();
    for (int stream = STDIN_FILENO; stream <= STDERR_FILENO; ++stream) {
      struct stat info {};
      if (fstat(stream, &info) != 0 || info.st_rdev != null.st_rdev) _exit(10 + stream);
    }
    if (open("/dev/null", O_RDONLY) <= STDERR_FILENO) _exit(20);
    if (write(STDOUT_FILENO, "x", 1) != 1) _exit(21);
  });
  EXPECT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10 + a stream left closed, 20 a file on a stream";
}

TEST(StandardStreams, ThatNobodyReadsAnyMoreEndNothing) {
  const int status = inChild([] {
    int channel[2];
    if (pipe(channel) != 0) _exit(1);
    dup2(channel[1], STDOUT_FILENO);
    close(channel[0]);
    close(channel[1]);
    settleStandardStreams();
    std::cout << "a console line" << std::endl;
    if (std::cout.good()) _exit(2);  // it cannot have been written
  });
  EXPECT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace kingfall
