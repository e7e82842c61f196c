#include "platform/sdl/message_box.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include "platform/process/leaving.h"

namespace kingfall::sdl {

MessageBox::MessageBox(const std::string& title, const std::string& text, unsigned long parent) {
  std::array<int, 2> ends{};
  if (pipe2(ends.data(), O_CLOEXEC) != 0) return;
  const Descriptor fromGame{ends[0]};
  toBox_ = Descriptor{ends[1]};

  posix_spawn_file_actions_t streams;
  posix_spawn_file_actions_init(&streams);
  posix_spawn_file_actions_adddup2(&streams, fromGame.get(), STDIN_FILENO);
  posix_spawn_file_actions_addopen(&streams, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&streams, STDOUT_FILENO, STDERR_FILENO);
  // The game's own descriptors close as it starts another program; these are whatever else it
  // holds, from whoever started it or from the libraries.
  posix_spawn_file_actions_addclosefrom_np(&streams, STDERR_FILENO + 1);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
  posix_spawnattr_setpgroup(&attributes, 0);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);

  std::string mode{messageBoxMode};
  std::string titled = title;
  std::string said = text;
  std::string over = std::to_string(parent);
  std::array<char*, 6> arguments{
      program_invocation_name, mode.data(), titled.data(), said.data(), over.data(), nullptr};
  if (posix_spawn(&process_, "/proc/self/exe", &streams, &attributes, arguments.data(), environ) !=
      0) {
    process_ = -1;
  }
  // A thread that the disk holds keeps the pipe open however the game ends, so leaving ends the
  // box itself.
  endAsItLeaves(process_);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&streams);
}

MessageBox::~MessageBox() {
  if (process_ <= 0) return;
  toBox_ = Descriptor{};
  forgetGroup(process_);
  kill(-process_, SIGKILL);
  while (waitpid(process_, nullptr, 0) < 0 && errno == EINTR) {
  }
}

bool MessageBox::shown() {
  if (process_ <= 0) return false;
  // Left uncollected at its end, so that its group keeps the number while anything of it is left.
  siginfo_t ended{};
  if (waitid(P_PID, static_cast<id_t>(process_), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
      ended.si_pid == 0) {
    return true;
  }
  forgetGroup(process_);
  kill(-process_, SIGKILL);
  while (waitpid(process_, nullptr, 0) < 0 && errno == EINTR) {
  }
  process_ = -1;
  return false;
}

void showMessageBox(const std::string& title, const std::string& text,
                    const std::function<bool()>& ending) {
  MessageBox box{title, text};
  while (box.shown() && !(ending && ending())) {
    std::this_thread::sleep_for(std::chrono::milliseconds{50});
  }
}

}  // namespace kingfall::sdl
