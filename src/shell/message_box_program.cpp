#include "shell/message_box_program.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/sdl/handles.h"
#include "platform/sdl/system_font.h"

namespace kingfall {
namespace {

using namespace sdl;

// A box gives each line of the text one line, however long, and would reach off the screen with a
// few paths in it.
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

// SDL gives its own box no class, by which a taskbar would tie it to the game, so where it has to
// show that box it gives it the class of the game's windows as soon as it is made: mostly, though
// not always, before the box is shown. The window that comes next on the screen is the box, which
// SDL makes as it starts to show it.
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

// The box as the game draws it, in a window of its own that has the class of the game's windows
// from the moment it is made, so that every window manager and taskbar ties it to the game from the
// first, and that keeps over the game's window where there is one.
class DrawnBox {
 public:
  // Throws where it cannot be drawn, before anything shows.
  DrawnBox(const std::string& title, const std::string& text, unsigned long parent) {
    const SystemFont font;
    std::istringstream lines{wrapped(text)};
    for (std::string line; std::getline(lines, line);) {
      // An empty line between paragraphs is as high as any other.
      lines_.emplace_back(require(font.render(line.empty() ? " " : line, letters), "Cannot write"));
    }
    int width = button.w;
    for (const SurfaceHandle& line : lines_) width = std::max(width, line->w);
    const int height =
        margin + static_cast<int>(lines_.size()) * lineHeight + margin + button.h + belowButton;
    window_.reset(
        require(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 margin + width + margin, height, SDL_WINDOW_HIDDEN),
                "Cannot open the box"));
    renderer_.reset(require(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE),
                            "Cannot draw the box"));
    for (const SurfaceHandle& line : lines_) {
      texts_.emplace_back(require(SDL_CreateTextureFromSurface(renderer_.get(), line.get()),
                                  "Cannot draw the box"));
    }
    ok_.reset(require(SDL_CreateTextureFromSurface(
                          renderer_.get(),
                          SurfaceHandle{require(font.render("OK", letters), "Cannot write")}.get()),
                      "Cannot draw the box"));
    button_ = {(margin + width + margin - button.w) / 2, height - belowButton - button.h, button.w,
               button.h};
    standOver(parent);
  }

  // Until it is closed, by its button, by Return or Escape, or by the window manager.
  void show() {
    SDL_ShowWindow(window_.get());
    draw();
    bool pressed = false;
    for (SDL_Event event; SDL_WaitEvent(&event) != 0;) {
      switch (event.type) {
        case SDL_QUIT:
          return;
        case SDL_WINDOWEVENT:
          if (event.window.event == SDL_WINDOWEVENT_CLOSE) return;
          draw();
          break;
        case SDL_KEYDOWN:
          switch (event.key.keysym.sym) {
            case SDLK_ESCAPE:
            case SDLK_RETURN:
            case SDLK_KP_ENTER:
            case SDLK_SPACE:
              return;
            default:
              break;
          }
          break;
        case SDL_MOUSEBUTTONDOWN:
          pressed =
              event.button.button == SDL_BUTTON_LEFT && onButton(event.button.x, event.button.y);
          break;
        case SDL_MOUSEBUTTONUP:
          if (pressed && onButton(event.button.x, event.button.y)) return;
          pressed = false;
          break;
        default:
          break;
      }
    }
  }

 private:
  static constexpr int letters = 15;  // pixels high
  static constexpr int lineHeight = 20;
  static constexpr int margin = 20;
  static constexpr SDL_Rect button{0, 0, 100, 32};
  static constexpr int belowButton = 10;

  // Marks it as a dialog over the game's window, before it is shown, as the window manager wants to
  // know before it takes the window on.
  void standOver(unsigned long parent) {
    SDL_SysWMinfo system{};
    SDL_VERSION(&system.version);
    if (SDL_GetWindowWMInfo(window_.get(), &system) != SDL_TRUE ||
        system.subsystem != SDL_SYSWM_X11) {
      return;
    }
    Display* const display = system.info.x11.display;
    const Window box = system.info.x11.window;
    Atom dialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XChangeProperty(display, box, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&dialog), 1);
    if (parent != 0) XSetTransientForHint(display, box, parent);
    XFlush(display);
  }

  bool onButton(int x, int y) const {
    const SDL_Point point{x, y};
    return SDL_PointInRect(&point, &button_) == SDL_TRUE;
  }

  void draw() {
    SDL_Renderer* const renderer = renderer_.get();
    SDL_SetRenderDrawColor(renderer, 236, 236, 236, 255);
    SDL_RenderClear(renderer);
    int y = margin;
    for (std::size_t i = 0; i < texts_.size(); ++i) {
      const SDL_Rect place{margin, y, lines_[i]->w, lines_[i]->h};
      SDL_SetTextureColorMod(texts_[i].get(), 30, 30, 30);
      SDL_RenderCopy(renderer, texts_[i].get(), nullptr, &place);
      y += lineHeight;
    }
    SDL_SetRenderDrawColor(renderer, 210, 210, 210, 255);
    SDL_RenderFillRect(renderer, &button_);
    SDL_SetRenderDrawColor(renderer, 120, 120, 120, 255);
    SDL_RenderDrawRect(renderer, &button_);
    int width = 0;
    int height = 0;
    SDL_QueryTexture(ok_.get(), nullptr, nullptr, &width, &height);
    const SDL_Rect ok{button_.x + (button_.w - width) / 2, button_.y + (button_.h - height) / 2,
                      width, height};
    SDL_SetTextureColorMod(ok_.get(), 30, 30, 30);
    SDL_RenderCopy(renderer, ok_.get(), nullptr, &ok);
    SDL_RenderPresent(renderer);
  }

  std::vector<SurfaceHandle> lines_;
  Handle<SDL_Window, SDL_DestroyWindow> window_;
  Handle<SDL_Renderer, SDL_DestroyRenderer> renderer_;
  std::vector<TextureHandle> texts_;
  TextureHandle ok_;
  SDL_Rect button_{};
};

}  // namespace

int runMessageBox(int argc, char** argv) {
  if (argc != 5) return EXIT_FAILURE;
  setpgid(0, 0);
  // A game killed while a thread of its own is held by a disk keeps the pipe open until the disk
  // answers; the thread that started the box, though, ends at once.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // Nothing that it might write to a terminal may stop it.
  std::signal(SIGTTOU, SIG_IGN);
  leaveWithTheGame();

  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Without a display it fails at once; the game says the same on the console.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) _exit(EXIT_FAILURE);
  // A box over the game's window keeps to it, and the desktop knows whose it is.
  const unsigned long parent = std::strtoul(argv[4], nullptr, 10);
  SDL_Window* over = nullptr;
  if (std::string_view{SDL_GetCurrentVideoDriver()} == "x11") {
    std::optional<DrawnBox> box;
    try {
      box.emplace(argv[2], argv[3], parent);
    } catch (const std::exception&) {
      // As where there is no font to write with: SDL's own box says it.
    }
    if (box) {
      box->show();
      _exit(EXIT_SUCCESS);
    }
    // SDL takes the id of an X11 window in a pointer.
    if (parent != 0) {
      over = SDL_CreateWindowFrom(
          reinterpret_cast<void*>(parent));  // NOLINT(performance-no-int-to-ptr)
    }
    classifyTheBox();
  }
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, argv[2], wrapped(argv[3]).c_str(), over);
  _exit(EXIT_SUCCESS);
}

}  // namespace kingfall
