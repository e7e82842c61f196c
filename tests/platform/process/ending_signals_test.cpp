#include "platform/process/ending_signals.h"

#include <gmock/gmock.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "support/child_process.h"

namespace kingfall {
namespace {

// The thread that would act on a signal is held, here in a read that never ends, as a game's is
// by a display that does not answer: what is to be done on the signal is done all the same, as
// soon as it comes, and here that ends the process by it.
TEST(EndingSignals, AreActedOnWhileTheThreadThatWouldSeeThemIsHeld) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(sigabbrev_np(signal));
    int held[2];
    ASSERT_EQ(pipe(held), 0);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t game = fork();
    ASSERT_GE(game, 0);
    if (game == 0) {
      endChildWith(ready[1], [&]() -> std::string {
        close(held[1]);
        close(ready[0]);
        const EndingSignals signals;
        if (!onEndingSignal([](int caught) { leave({.signal = caught}); })) {
          return "no thread to act on the signals";
        }
        if (write(ready[1], "!", 1) != 1) return "could not say it was ready";
        // A signal restarts the read, as it does the game's calls.
        char byte = 0;
        while (read(held[0], &byte, 1) != 0) {
        }
        return "the read ended";
      });
    }
    close(held[0]);
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1) << "the child did not start";
    ASSERT_EQ(byte, '!') << "the child found no thread to act on the signals";
    close(ready[0]);
    kill(game, signal);
    int status = 0;
    ASSERT_TRUE(awaitEnd(game, status)) << "the signal was not acted on";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "ended with " << status;
    close(held[1]);
  }
}

}  // namespace
}  // namespace kingfall
