#include "platform/process/leaving.h"

#include <gmock/gmock.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/process/standard_streams.h"
#include "platform/records/folder_lock.h"
#include "playtest/temporary_folder.h"
#include "support/child_process.h"

namespace kingfall {
namespace {

// A game as both cases start it: its console a socket, as a desktop's journal is, and its lock on
// a folder of its own, whose descriptors a process of its own holds meanwhile, as a thread that the
// kernel holds in a write to a frozen disk would, so that only an unlock lets go of the lock.
class LeavingGame {
 public:
  // The game's end of the socket holds that many bytes, where given, or the system's default.
  explicit LeavingGame(int sendBuffer = 0) {
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, console_) != 0 || pipe(holding_) != 0) {
      throw std::runtime_error{"no socket or pipe"};
    }
    if (sendBuffer > 0) {
      setsockopt(console_[0], SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
    }
  }
  LeavingGame(const LeavingGame&) = delete;
  LeavingGame& operator=(const LeavingGame&) = delete;
  ~LeavingGame() {
    for (const int end : {console_[0], console_[1], holding_[0], holding_[1]}) {
      if (end >= 0) close(end);
    }
  }

  // Starts the game, with the console as its standard error and, where asked, as its output too.
  // It settles its streams, takes the lock, leaves the holder behind, and then does `last`, which
  // must leave; it ends with `childFaulted` should any of that throw.
  pid_t start(bool outputToo, const std::function<void(int console)>& last) {
    const pid_t game = fork();
    if (game == 0) {
      endChildWith(STDERR_FILENO, [&]() -> std::string {
        close(console_[1]);
        close(holding_[1]);
        dup2(console_[0], STDERR_FILENO);
        if (outputToo) dup2(console_[0], STDOUT_FILENO);
        settleStandardStreams();
        const FolderLock lock{folder_.path()};
        if (fork() == 0) {
          // Until the test is done with it.
          char byte = 0;
          while (read(holding_[0], &byte, 1) != 0) {
          }
          _exit(0);
        }
        last(console_[0]);
        return "the game did not leave";
      });
    }
    closeEnd(console_[0]);
    closeEnd(holding_[0]);
    return game;
  }

  // The test's end of the console.
  int console() const { return console_[1]; }
  bool lockHeld() const { return FolderLock{folder_.path()}.heldElsewhere(); }
  // Ends the holder.
  void letGo() { closeEnd(holding_[1]); }

 private:
  static void closeEnd(int& end) {
    if (end >= 0) close(end);
    end = -1;
  }

  TemporaryFolder folder_;
  int console_[2] = {-1, -1};
  int holding_[2] = {-1, -1};
};

// The process leaves at once, as it does when it cannot wait for its last save. Its last line
// reaches the console, whoever waits for it sees how it ended, and the lock is let go of.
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
    LeavingGame game;
    const pid_t process = game.start(true, [how = ending](int) {
      writeLine(STDERR_FILENO, "kingfall: the last line");
      leave(how);
    });
    ASSERT_GT(process, 0);
    int status = 0;
    ASSERT_TRUE(awaitEnd(process, status))
        << "the game did not end on leaving, ending with " << seen;
    if (signalled) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == seen) << "ended with " << status;
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == seen) << "ended with " << status;
    }
    std::string said;
    char buffer[256];
    pollfd ready{.fd = game.console(), .events = POLLIN, .revents = 0};
    while (!said.ends_with('\n') && poll(&ready, 1, 1000) == 1) {
      const ssize_t count = recv(game.console(), buffer, sizeof buffer, 0);
      if (count <= 0) break;
      said.append(buffer, static_cast<std::size_t>(count));
    }
    EXPECT_EQ(said, "kingfall: the last line\n") << "ending with " << seen;
    EXPECT_FALSE(game.lockHeld()) << "ending with " << seen;
    game.letGo();
  }
}

// Where the console holds up every write, as a file on a disk that no longer answers does, the
// process lets go of its lock and ends a box's process all the same, and ends as it was to. The
// console here is a socket that waits and that nobody reads, which holds the writer up as such a
// file would; the box, a process group of its own that would stay until killed.
TEST(Leaving, LetsGoFirstWhateverHoldsUpItsConsole) {
  const auto said = inChildProcess(std::nullopt, [] {
    // Started before the rest, so that it holds none of their descriptors.
    const pid_t box = fork();
    if (box == 0) {
      setpgid(0, 0);
      for (;;) pause();
    }
    setpgid(box, box);
    LeavingGame game{4096};
    const pid_t process = game.start(false, [box](int console) {
      endAsItLeaves(box);
      // Far more than the socket holds.
      writeLine(console, std::string(100000, 'x'));
      leave({.status = 3}, "kingfall: the last line");
    });
    std::string faults;
    int status = 0;
    int boxStatus = 0;
    if (!awaitEnd(process, status) || !WIFEXITED(status) || WEXITSTATUS(status) != 3) {
      faults += "the game ended with " + std::to_string(status) + "; ";
    }
    if (!awaitEnd(box, boxStatus) || !WIFSIGNALED(boxStatus) || WTERMSIG(boxStatus) != SIGKILL) {
      faults += "the box was not ended; ";
    }
    if (game.lockHeld()) faults += "the lock was not let go of; ";
    game.letGo();
    return faults;
  });
  EXPECT_EQ(said, "");
}

// Set by the process that awaits a deadline, after the deadline was set.
int statusByThen = 0;

// A deadline that nobody calls off ends the process as it stands when the deadline comes, which a
// signal may have changed meanwhile; one that is called off, as when the last save came through,
// leaves the process to end as it will.
TEST(Leaving, ByADeadlineUnlessItIsCalledOff) {
  using namespace std::chrono_literals;
  LeavingGame game;
  const pid_t process = game.start(true, [](int) {
    const LeavingDeadline deadline{100ms, "kingfall: the last line",
                                   [] { return Ending{.status = statusByThen}; }};
    statusByThen = 4;
    for (;;) pause();
  });
  ASSERT_GT(process, 0);
  int status = 0;
  ASSERT_TRUE(awaitEnd(process, status)) << "the deadline did not end the process";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 4) << "ended with " << status;
  EXPECT_FALSE(game.lockHeld());
  game.letGo();

  const auto said = inChildProcess(std::nullopt, [] {
    {
      LeavingDeadline deadline{1s, "kingfall: too soon", [] { return Ending{.status = 5}; }};
      deadline.callOff();
    }
    {
      const LeavingDeadline ended{1s, "kingfall: too soon", [] { return Ending{.status = 6}; }};
    }
    std::this_thread::sleep_for(2s);
    return std::string{"lived on"};
  });
  EXPECT_EQ(said, "lived on");
}

}  // namespace
}  // namespace kingfall
