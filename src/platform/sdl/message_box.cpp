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

// While it lives, the signals by which a desktop, a terminal or a user asks the game to end take
// the box down; those that the game was started ignoring stay ignored.
class SignalsEndingBoxes {
 public:
  SignalsEndingBoxes() {
    endedBy = 0;
    struct sigaction ending {};
    ending.sa_handler = endBox;
    ending.sa_flags = SA_RESTART;
    sigfillset(&ending.sa_mask);
    for (auto& [signal, before, caught] : signals_) {
      sigaction(signal, nullptr, &before);
      caught = before.sa_handler != SIG_IGN && sigaction(signal, &ending, nullptr) == 0;
    }
  }
  SignalsEndingBoxes(const SignalsEndingBoxes&) = delete;
  SignalsEndingBoxes& operator=(const SignalsEndingBoxes&) = delete;

  ~SignalsEndingBoxes() {
    for (const auto& [signal, before, caught] : signals_) {
      if (caught) sigaction(signal, &before, nullptr);
    }
    if (const int signal = endedBy; signal != 0) raise(signal);
  }

  // In the process that shows the box, which those signals end as they would by default.
  void endByDefault() const {
    for (const auto& [signal, before, caught] : signals_) {
      if (caught) std::signal(signal, SIG_DFL);
    }
  }

 private:
  struct Ending {
    int signal;
    struct sigaction before;
    bool caught;
  };
  std::array<Ending, 3> signals_{{{SIGTERM, {}, false}, {SIGINT, {}, false}, {SIGHUP, {}, false}}};
};

void showHere(const std::string& title, const std::string& text) {
  // Without a display it fails at once; the caller says the same on the console.
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), wrapped(text).c_str(), nullptr);
}

}  // namespace

void showMessageBox(const std::string& title, const std::string& text) {
  static std::mutex oneAtATime;
  const std::scoped_lock shown{oneAtATime};
  const SignalsEndingBoxes signals;

  const pid_t box = fork();
  if (box == 0) {
    setpgid(0, 0);
    signals.endByDefault();
    showHere(title, text);
    _exit(0);
  }
  if (box < 0) {
    showHere(title, text);
    return;
  }
  setpgid(box, box);
  shownBy = box;
  if (endedBy != 0) kill(-box, SIGKILL);
  while (waitpid(box, nullptr, 0) < 0 && errno == EINTR) {
  }
  shownBy = 0;
}

}  // namespace kingfall::sdl
