#pragma once

#include <grp.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <exception>
#include <functional>
#include <optional>
#include <string>

#include <gmock/gmock.h>

#include "support/patience.h"

namespace kingfall {

// The child could not become the user it was asked to be: only root can.
constexpr int cannotBecomeUser = 77;
// The child threw, or failed an expectation, rather than return: what it said is what went wrong.
constexpr int childFaulted = 78;

// Runs `body` in the child of a fork, and ends the child however the body ends, so that nothing
// goes back into the test that forked it, whose runner would run the rest of the tests beside the
// parent. What the body returns is written to `channel`, and the child ends with 0, or 1 where that
// write failed. Where it throws, or fails an expectation, what it threw or that it failed is
// written instead, and it ends with `childFaulted`.
[[noreturn]] inline void endChildWith(int channel, const std::function<std::string()>& body) {
  const auto send = [channel](const std::string& text) {
    return write(channel, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  };
  std::string fault;
  try {
    const bool failedBefore = testing::Test::HasFailure();
    const std::string result = body();
    if (!failedBefore && testing::Test::HasFailure()) {
      fault = "failed an expectation, as it said above";
    } else {
      _exit(send(result) ? 0 : 1);
    }
  } catch (const std::exception& error) {
    fault = std::string{"threw \""} + error.what() + '"';
  } catch (...) {
    fault = "threw what is no std::exception";
  }
  send(fault);
  _exit(childFaulted);
}

// Runs `body` in a child process, as `user` where one is given, and hands back what it returned.
// None where the child could not become that user. A child that throws or fails an expectation
// fails the test, saying what it threw, and hands back that. A child that has not finished once
// the tests' patience is spent is killed, and fails the test.
inline std::optional<std::string> inChildProcess(std::optional<uid_t> user,
                                                 const std::function<std::string()>& body) {
  int channel[2];
  if (pipe(channel) != 0) {
    ADD_FAILURE() << "no pipe";
    return std::nullopt;
  }
  const pid_t child = fork();
  if (child < 0) {
    ADD_FAILURE() << "no fork";
    close(channel[0]);
    close(channel[1]);
    return std::nullopt;
  }
  if (child == 0) {
    close(channel[0]);
    if (user && (setgroups(0, nullptr) != 0 || setgid(*user) != 0 || setuid(*user) != 0)) {
      _exit(cannotBecomeUser);
    }
    endChildWith(channel[1], body);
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
  if (WIFEXITED(status) && WEXITSTATUS(status) == childFaulted) {
    ADD_FAILURE() << "the child " << result;
    return "the child " + result;
  }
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
