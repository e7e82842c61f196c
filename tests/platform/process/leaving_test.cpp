#include "platform/process/leaving.h"

#include <gmock/gmock.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "platform/process/standard_streams.h"
#include "platform/records/folder_lock.h"
#include "playtest/temporary_folder.h"
#include "support/child_process.h"

namespace kingfall {
namespace {

// The process leaves at once, as it does when it cannot wait for its last save, with its console
// a socket, as a desktop's journal is. Its last line reaches the console, and whoever waits for it
// sees how it ended. A process of its own holds the lock's descriptors meanwhile, as a thread that
// the kernel holds in a write to a frozen disk would, so that only an unlock lets go of the lock.
TEST(Leaving, HandsOnTheLastLineAndLetsGoOfTheLockWhateverHoldsItsDescriptors) {
  struct Case {
    Ending ending;
    bool signalled;
    int seen;  // the status, or the signal
  };
  for (const auto& [ending, signalled, seen] : {
           Case{{.status = 3}, false, 3},
           Case{{.signal = SIGTERM}, true, SIGTERM},
           Case{{.signal = SIGINT}, true, SIGINT},
           Case{{.signal = SIGHUP}, true, SIGHUP},
       }) {
    const TemporaryFolder folder;
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    int holding[2];
    ASSERT_EQ(pipe(holding), 0);
    const pid_t game = fork();
    if (game == 0) {
      dup2(ends[0], STDOUT_FILENO);
      dup2(ends[0], STDERR_FILENO);
      close(ends[0]);
      close(ends[1]);
      close(holding[1]);
      settleStandardStreams();
      const FolderLock lock{folder.path()};
      if (fork() == 0) {
        // Until the test is done with it.
        char byte = 0;
        while (read(holding[0], &byte, 1) != 0) {
        }
        _exit(0);
      }
      writeLine(STDERR_FILENO, "kingfall: the last line");
      leave(ending);
    }
    close(ends[0]);
    close(holding[0]);
    int status = 0;
    ASSERT_TRUE(awaitEnd(game, status)) << "the game did not end on leaving, ending with " << seen;
    if (signalled) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == seen) << "ended with " << status;
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == seen) << "ended with " << status;
    }
    std::string said;
    char buffer[256];
    pollfd ready{.fd = ends[1], .events = POLLIN, .revents = 0};
    while (!said.ends_with('\n') && poll(&ready, 1, 1000) == 1) {
      const ssize_t count = recv(ends[1], buffer, sizeof buffer, 0);
      if (count <= 0) break;
      said.append(buffer, static_cast<std::size_t>(count));
    }
    EXPECT_EQ(said, "kingfall: the last line\n") << "ending with " << seen;
    EXPECT_FALSE(FolderLock{folder.path()}.heldElsewhere()) << "ending with " << seen;
    close(holding[1]);
    close(ends[1]);
  }
}

}  // namespace
}  // namespace kingfall
