#include "platform/process/leaving.h"

#include <gmock/gmock.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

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

// Where the console holds up every write, as a file on a disk that no longer answers does, the
// process lets go of its lock and ends a box's process all the same, and ends as it was to. The
// console here is a socket that waits and that nobody reads, which holds the writer up as such a
// file would; the box, a process group of its own that would stay until killed.
TEST(Leaving, LetsGoFirstWhateverHoldsUpItsConsole) {
  const TemporaryFolder folder;
  const auto said = inChildProcess(std::nullopt, [&folder] {
    // The box's process is left to this one once the game has gone, to be collected here.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    int console[2];
    int holding[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, console) != 0 || pipe(holding) != 0) {
      return std::string{"no socket"};
    }
    const pid_t game = fork();
    if (game == 0) {
      close(holding[1]);
      dup2(console[0], STDERR_FILENO);
      const int small = 4096;
      setsockopt(console[0], SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
      settleStandardStreams();
      const FolderLock lock{folder.path()};
      if (fork() == 0) {
        char byte = 0;
        while (read(holding[0], &byte, 1) != 0) {
        }
        _exit(0);
      }
      const pid_t box = fork();
      if (box == 0) {
        setpgid(0, 0);
        for (;;) pause();
      }
      setpgid(box, box);
      endAsItLeaves(box);
      // Far more than the socket holds.
      writeLine(console[0], std::string(100000, 'x'));
      leave({.status = 3}, "kingfall: the last line");
    }
    close(holding[0]);
    std::string faults;
    // Within a minute, however loaded the machine.
    int status = 0;
    int boxStatus = 0;
    pid_t box = 0;
    for (int tries = 0; tries < 600 && (status == 0 || box <= 0); ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds{100});
      if (waitpid(game, &status, WNOHANG) != game) status = 0;
      if (const pid_t ended = waitpid(-1, &boxStatus, WNOHANG); ended > 0 && ended != game) {
        box = ended;
      }
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 3) {
      faults += "the game ended with " + std::to_string(status) + "; ";
    }
    if (box <= 0 || !WIFSIGNALED(boxStatus) || WTERMSIG(boxStatus) != SIGKILL) {
      faults += "the box was not ended; ";
    }
    if (FolderLock{folder.path()}.heldElsewhere()) faults += "the lock was not let go of; ";
    if (status == 0) kill(game, SIGKILL);
    close(holding[1]);
    return faults;
  });
  EXPECT_EQ(said, "");
}

}  // namespace
}  // namespace kingfall
