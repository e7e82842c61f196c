#include "platform/sdl/message_box_program.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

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

// The box's process leads a group of its own, which holds the process that SDL forks to show the
// box too; when the game has closed its end of the pipe, on purpose or by ending, the whole group
// goes.
void leaveWithTheGame() {
  // Started by hand from a terminal, it has no game to follow, and would be stopped reading it.
  struct stat input {};
  if (fstat(STDIN_FILENO, &input) != 0 || !S_ISFIFO(input.st_mode)) return;
  std::thread{[] {
    for (char byte = 0;;) {
      const ssize_t got = read(STDIN_FILENO, &byte, 1);
      if (got == 0 || (got < 0 && errno != EINTR)) break;
    }
    kill(0, SIGKILL);
  }}.detach();
}

// SDL gives its box no class, by which a taskbar would tie it to the game, so the box is given the
// class of the game's windows as soon as it is made, before it is shown. The window that comes
// next on the screen is the box, which SDL makes as it starts to show it.
void classifyTheBox() {
  const char* const name = std::getenv("SDL_VIDEO_X11_WMCLASS");
  Display* const display = XOpenDisplay(nullptr);
  if (name == nullptr || display == nullptr) return;
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);
  std::thread{[display, name] {
    for (XEvent event; XNextEvent(display, &event) == 0;) {
      if (event.type != CreateNotify || event.xcreatewindow.override_redirect) continue;
      std::string named{name};
      XClassHint hint{named.data(), named.data()};
      XSetClassHint(display, event.xcreatewindow.window, &hint);
      XFlush(display);
      return;
    }
  }}.detach();
}

}  // namespace

int runMessageBox(int argc, char** argv) {
  if (argc != 5) return EXIT_FAILURE;
  setpgid(0, 0);
  // Nothing that it might write to a terminal may stop it.
  std::signal(SIGTTOU, SIG_IGN);
  leaveWithTheGame();

  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_Window* over = nullptr;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 &&
      std::string_view{SDL_GetCurrentVideoDriver()} == "x11") {
    // A box over the game's window keeps to it, and the desktop knows whose it is. SDL takes the
    // id of an X11 window in a pointer.
    if (const unsigned long parent = std::strtoul(argv[4], nullptr, 10); parent != 0) {
      over = SDL_CreateWindowFrom(
          reinterpret_cast<void*>(parent));  // NOLINT(performance-no-int-to-ptr)
    }
    classifyTheBox();
  }
  // Without a display it fails at once; the game says the same on the console.
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, argv[2], wrapped(argv[3]).c_str(), over);
  _exit(EXIT_SUCCESS);
}

}  // namespace kingfall::sdl
