#pragma once

#include <grp.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <functional>
#include <optional>
#include <string>

#include <gmock/gmock.h>

#include "support/patience.h"

namespace kingfall {

// The child could not become the user it was asked to be: only root can.
constexpr int cannotBecomeUser = 77;

// Runs `body` in a child process, as `user` where one is given, and hands back what it returned.
// None where the child could not become that user. A child that has not finished once the tests'
// patience is spent is killed, and fails the test.
inline std::optional<std::string> inChildProcess(std::optional<uid_t> user,
                                                 const std::function<std::string()>& body) {
  int channel[2];
  if (pipe(channel) != 0) {
    ADD_FAILURE() << "no pipe";
    return std::nullopt;
  }
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    if (user && (setgroups(0, nullptr) != 0 || setgid(*user) != 0 || setuid(*user) != 0)) {
      _exit(cannotBecomeUser);
    }
    const std::string result = body();
    const bool written =
        write(channel[1], result.data(), result.size()) == static_cast<ssize_t>(result.size());
    _exit(written ? 0 : 1);
  }
  close(channel[1]);
  std::string result;
  char buffer[4096];
  const auto giveUp = std::chrono::steady_clock::now() + patience;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        giveUp - std::chrono::steady_clock::now());
    pollfd ready{channel[0], POLLIN, 0};
    const int polled = left.count() > 0 ? poll(&ready, 1, static_cast<int>(left.count())) : 0;
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) {
      ADD_FAILURE() << "the child had not finished after " << patience.count() << " s";
      kill(child, SIGKILL);
      break;
    }
    const ssize_t count = read(channel[0], buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    result.append(buffer, static_cast<std::size_t>(count));
  }
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == cannotBecomeUser) return std::nullopt;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child ended with " << status;
  return result;
}

// Whether a child ended, as waitpid tells, within the tests' patience; one still running then is
// killed.
[[nodiscard]] inline bool awaitEnd(pid_t child, int& status) {
  const bool ended = eventually([&] { return waitpid(child, &status, WNOHANG) == child; });
  if (!ended) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  return ended;
}

// A user with no rights beyond a plain user's: the one there is unless this is root, else nobody.
inline std::optional<uid_t> plainUser() {
  return geteuid() == 0 ? std::optional<uid_t>{65534} : std::nullopt;
}

}  // namespace kingfall
