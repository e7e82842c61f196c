#include "platform/sdl/message_box.h"

#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <sstream>

namespace kingfall::sdl {
namespace {

// SDL's own box gives each line of the text one line, however long, and would reach off the
// screen with a few paths in it.
constexpr std::size_t longestLine = 90;

std::string wrapped(const std::string& text) {
  std::string lines;
  std::istringstream paragraphs{text};
  for (std::string paragraph; std::getline(paragraphs, paragraph);) {
    if (!lines.empty()) lines += '\n';
    std::size_t column = 0;
    std::istringstream words{paragraph};
    for (std::string word; words >> word;) {
      if (column > 0 && column + 1 + word.size() > longestLine) {
        lines += '\n';
        column = 0;
      } else if (column > 0) {
        lines += ' ';
        ++column;
      }
      lines += word;
      column += word.size();
    }
  }
  return lines;
}

// The signals by which a desktop, a terminal or a user asks the game to end.
constexpr std::array endingSignals{SIGTERM, SIGINT, SIGHUP};

// SDL shows a box from a process that it forks and then waits for, so a signal would either find
// the game deaf until the box is closed, or end the game and leave the box on screen. So the game
// forks first, into a process group of its own that holds SDL's process too; a signal meanwhile
// takes that group down whole, and then goes on to do what it would have done without a box.
std::atomic<pid_t> shownBy{0};
std::atomic<int> endedBy{0};

void endBox(int signal) {
  endedBy = signal;
  if (const pid_t box = shownBy; box > 0) kill(-box, SIGKILL);
}

void showHere(const std::string& title, const std::string& text) {
  // Without a display it fails at once; the caller says the same on the console.
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), wrapped(text).c_str(), nullptr);
}

}  // namespace

void showMessageBox(const std::string& title, const std::string& text) {
  static std::mutex oneAtATime;
  const std::scoped_lock shown{oneAtATime};

  endedBy = 0;
  struct sigaction ending {};
  ending.sa_handler = endBox;
  ending.sa_flags = SA_RESTART;
  sigfillset(&ending.sa_mask);
  std::array<struct sigaction, endingSignals.size()> before{};
  for (std::size_t i = 0; i < endingSignals.size(); ++i) {
    sigaction(endingSignals[i], &ending, &before[i]);
  }

  const pid_t box = fork();
  if (box == 0) {
    setpgid(0, 0);
    for (const int signal : endingSignals) std::signal(signal, SIG_DFL);
    showHere(title, text);
    _exit(0);
  }
  if (box > 0) {
    setpgid(box, box);
    shownBy = box;
    if (endedBy != 0) kill(-box, SIGKILL);
    while (waitpid(box, nullptr, 0) < 0 && errno == EINTR) {
    }
    shownBy = 0;
  } else {
    showHere(title, text);
  }

  for (std::size_t i = 0; i < endingSignals.size(); ++i) {
    sigaction(endingSignals[i], &before[i], nullptr);
  }
  if (const int signal = endedBy; signal != 0) raise(signal);
}

}  // namespace kingfall::sdl
