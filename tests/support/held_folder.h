#pragma once

// What the tests need of tests/whole_game/held_files.py, a file system that holds every call:
// - HeldFolder starts it on a folder, holds and lets go of it, and ends it and its mount.
// - LetGoLater lets go of it after a while where the test itself cannot.
// - aThreadWaitsForTheFileSystem tells whether a thread of this process is held by one.

#include <fcntl.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>

#include "support/child_process.h"
#include "support/patience.h"

namespace kingfall {

// A folder mirrored by a file system that the test can hold, as a network home holds every call
// while its server is away. What it says of each call that it held names the calling thread.
//
// It runs in a process of its own, so that whatever it holds, a thread of the test or of a child
// that the test forked, the test can still let go and end it. A call that it holds keeps it from
// ending, so it is let go of before it is ended.
class HeldFolder {
 public:
  // Mirrors `source` at `where`/mount, held while `where`/held exists.
  HeldFolder(const std::filesystem::path& source, const std::filesystem::path& where)
      : mount_(where / "mount"), flag_(where / "held"), log_(where / "held.log") {
    std::filesystem::create_directory(mount_);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log_.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const std::filesystem::path program = script();
    std::vector<std::string> words{program, source, mount_, flag_};
    std::vector<char*> argv(words.size() + 1, nullptr);
    std::ranges::transform(words, argv.begin(), [](std::string& word) { return word.data(); });
    const int spawned =
        posix_spawn(&child_, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
      child_ = -1;
      ADD_FAILURE() << "cannot start " << program << ": " << std::strerror(spawned);
      return;
    }
    mounted_ = eventually([&] {
      int status = 0;
      return waitpid(child_, &status, WNOHANG) == child_ || isMounted();
    });
    mounted_ = mounted_ && isMounted();
    EXPECT_TRUE(mounted_) << "the folder was never mounted: " << said();
  }
  HeldFolder(const HeldFolder&) = delete;
  HeldFolder& operator=(const HeldFolder&) = delete;
  ~HeldFolder() {
    release();
    if (child_ < 0) return;
    kill(child_, SIGTERM);
    int status = 0;
    EXPECT_TRUE(awaitEnd(child_, status)) << "the file system did not end";
    // One that was killed, or that ended of itself, may leave its mount behind, whose every call
    // then fails: nothing that comes after should find it.
    if (isMounted()) umount2(mount_.c_str(), MNT_DETACH);
  }

  // Why the file system cannot be used here: /dev/fuse, or the Python module that it is written
  // with, is missing. None where it can.
  static std::optional<std::string> unusable() {
    const int fuse = open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (fuse < 0) return std::string{"/dev/fuse cannot be opened: "} + std::strerror(errno);
    close(fuse);
    const std::string python = "/usr/bin/python3";
    std::vector<std::string> words{python, "-c", "import fusepy"};
    std::vector<char*> argv(words.size() + 1, nullptr);
    std::ranges::transform(words, argv.begin(), [](std::string& word) { return word.data(); });
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    const int spawned =
        posix_spawn(&child, python.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || !awaitEnd(child, status) || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
      return std::string{"Python's fusepy cannot be imported (Debian's python3-fusepy)"};
    }
    return std::nullopt;
  }

  bool mounted() const { return mounted_; }
  const std::filesystem::path& path() const { return mount_; }
  // From this process or any other: the folder's state is the flag's file.
  void hold() const { std::ofstream{flag_}.close(); }
  void release() const { std::filesystem::remove(flag_); }
  bool holding() const { return std::filesystem::exists(flag_); }
  // What the file system said, of each call that it held among the rest.
  std::string said() const {
    std::ifstream file{log_};
    return {std::istreambuf_iterator<char>{file}, {}};
  }

 private:
  static constexpr long fuseMagic = 0x65735546;

  static std::filesystem::path script() {
    return std::filesystem::path{MANIFEST}.parent_path().parent_path() / "tests" / "whole_game" /
           "held_files.py";
  }
  bool isMounted() const {
    struct statfs info {};
    return statfs(mount_.c_str(), &info) == 0 && info.f_type == fuseMagic;
  }

  std::filesystem::path mount_;
  std::filesystem::path flag_;
  std::filesystem::path log_;
  pid_t child_ = -1;
  bool mounted_ = false;
};

// Lets go of the held folder once destroyed, or, where what the test does waits for the folder,
// after a while, so that the test ends and says so. From then on it lets go of each hold at once,
// lest one that comes late hold a child that the test waits for. It is made only once its thread
// waits: a child forked while a new thread is still being set up may inherit a lock of the memory
// allocator's that nobody in the child will let go, as the address sanitizer's is.
class LetGoLater {
 public:
  explicit LetGoLater(const HeldFolder& folder,
                      std::chrono::seconds after = std::chrono::seconds{10})
      : thread_{[this, &folder, after] {
          std::unique_lock lock{mutex_};
          waiting_ = true;
          changed_.notify_all();
          changed_.wait_for(lock, after, [&] { return done_; });
          while (!done_) {
            folder.release();
            changed_.wait_for(lock, std::chrono::milliseconds{50}, [&] { return done_; });
          }
          folder.release();
        }} {
    std::unique_lock lock{mutex_};
    changed_.wait(lock, [&] { return waiting_; });
  }
  LetGoLater(const LetGoLater&) = delete;
  LetGoLater& operator=(const LetGoLater&) = delete;
  ~LetGoLater() {
    {
      const std::scoped_lock lock{mutex_};
      done_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool waiting_ = false;
  bool done_ = false;
  std::thread thread_;
};

// Whether a thread of this process waits for an answer of a file system in user space.
inline bool aThreadWaitsForTheFileSystem() {
  for (const auto& task : std::filesystem::directory_iterator{"/proc/self/task"}) {
    std::ifstream file{task.path() / "wchan"};
    std::string waits;
    std::getline(file, waits);
    if (waits == "request_wait_answer") return true;
  }
  return false;
}

}  // namespace kingfall
