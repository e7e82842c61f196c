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
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/sdl/any_script_font.h"
#include "platform/sdl/box_layout.h"
#include "platform/sdl/handles.h"
#include "platform/sdl/system_font.h"

namespace kingfall {
namespace {

using namespace sdl;

// SDL's own box gives each line of the text one line, however long, and would reach off the screen
// with a path in it. It writes in a font of its own, and takes lines of this many characters, about
// as long as the game's own box takes; each as high as this many pixels at most, with as many more
// as this round them. A text with more lines than most of the screen holds loses some from its
// middle, as in the game's own box.
constexpr double longestLine = 80;
constexpr int sdlLineHeight = 20;
constexpr int sdlAround = 80;

std::string wrapped(const std::string& text, int screenHeight) {
  const auto characters = [](const std::string& line) {
    return static_cast<double>(std::count_if(line.begin(), line.end(), [](char byte) {
      return (static_cast<unsigned char>(byte) & 0xc0) != 0x80;
    }));
  };
  std::vector<std::string> broken = brokenIntoLines(text, longestLine, characters);
  const int most = (screenHeight * 9 / 10 - sdlAround) / sdlLineHeight;
  cutToFit(broken, static_cast<std::size_t>(std::max(1, most)), longestLine, characters);
  std::string lines;
  for (const std::string& line : broken) {
    if (!lines.empty()) lines += '\n';
    lines += line;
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

// Xlib's own handlers write each error of the display on standard error, and end the program at
// the first; the box writes nothing. An error of a request, as for a window of the game's that has
// gone, leaves the box to show as it can; the display's going ends it.
int passOver(Display* /*display*/, XErrorEvent* /*error*/) {
  return 0;
}
int leaveQuietly(Display* /*display*/) {
  _exit(EXIT_FAILURE);
}

// The window, where it is there still; else none, as for a box over no window.
unsigned long existing(unsigned long window) {
  Display* const display = window == 0 ? nullptr : XOpenDisplay(nullptr);
  if (display == nullptr) return 0;
  XWindowAttributes attributes{};
  const bool there = XGetWindowAttributes(display, window, &attributes) != 0;
  XCloseDisplay(display);
  return there ? window : 0;
}

// Where the box is to show, and at which scale of text: on the screen that holds the middle of the
// game's window, where there is one, else on the first.
struct Desktop {
  int screen = 0;
  double dpi = 96;
};

Desktop desktopFor(unsigned long parent) {
  Desktop desktop;
  Display* const display = XOpenDisplay(nullptr);
  if (display == nullptr) return desktop;
  // The server's resources as they were when the box connected, as for any program that starts.
  const int screen = DefaultScreen(display);
  desktop.dpi = desktopDpi(XResourceManagerString(display), DisplayWidth(display, screen),
                           DisplayWidthMM(display, screen));
  XWindowAttributes over{};
  Window child = 0;
  int x = 0;
  int y = 0;
  if (parent != 0 && XGetWindowAttributes(display, parent, &over) != 0 &&
      XTranslateCoordinates(display, parent, DefaultRootWindow(display), over.width / 2,
                            over.height / 2, &x, &y, &child) != 0) {
    const SDL_Point middle{x, y};
    desktop.screen = std::max(0, SDL_GetPointDisplayIndex(&middle));
  }
  XCloseDisplay(display);
  return desktop;
}

// The box as the game draws it, in a window of its own that has the class of the game's windows
// from the moment it is made, so that every window manager and taskbar ties it to the game from the
// first, and that keeps over the game's window where there is one. It is drawn at the desktop's
// scale of text, in the regular face, with each character that the face lacks from a font that has
// it, and is never wider or taller than most of the screen; its one button, which Return takes, is
// marked as the default.
class DrawnBox {
 public:
  // Throws where it cannot be drawn, before anything shows.
  DrawnBox(const std::string& title, const std::string& text, unsigned long parent) {
    const AnyScriptFont body{SystemFont::Weight::regular};
    const SystemFont label;
    const Desktop desktop = desktopFor(parent);
    SDL_Rect usable{0, 0, 1280, 720};
    SDL_GetDisplayUsableBounds(desktop.screen, &usable);
    const BoxLayout layout = layOutBox(
        text, desktop.dpi, {static_cast<double>(usable.w), static_cast<double>(usable.h)},
        [&body](const std::string& line, int letters) { return body.pixelWidth(line, letters); });
    sizes_ = layout.sizes;
    for (const std::string& line : layout.lines) {
      // An empty line between paragraphs is as high as any other.
      lines_.emplace_back(
          require(body.render(line.empty() ? " " : line, sizes_.letters), "Cannot write"));
    }
    window_.reset(
        require(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED_DISPLAY(desktop.screen),
                                 SDL_WINDOWPOS_CENTERED_DISPLAY(desktop.screen), layout.width,
                                 layout.height, SDL_WINDOW_HIDDEN),
                "Cannot open the box"));
    renderer_.reset(require(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE),
                            "Cannot draw the box"));
    for (const SurfaceHandle& line : lines_) {
      texts_.emplace_back(require(SDL_CreateTextureFromSurface(renderer_.get(), line.get()),
                                  "Cannot draw the box"));
    }
    ok_.reset(require(
        SDL_CreateTextureFromSurface(
            renderer_.get(),
            SurfaceHandle{require(label.render("OK", sizes_.letters), "Cannot write")}.get()),
        "Cannot draw the box"));
    button_ = {(layout.width - sizes_.buttonWidth) / 2,
               layout.height - sizes_.belowButton - sizes_.buttonHeight, sizes_.buttonWidth,
               sizes_.buttonHeight};
    standOver(parent);
  }

  // Until it is closed, by its button, by Return or Escape, or by the window manager.
  void show() {
    SDL_ShowWindow(window_.get());
    draw();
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
          pressed_ =
              event.button.button == SDL_BUTTON_LEFT && onButton(event.button.x, event.button.y);
          draw();
          break;
        case SDL_MOUSEBUTTONUP:
          if (pressed_ && onButton(event.button.x, event.button.y)) return;
          pressed_ = false;
          draw();
          break;
        default:
          break;
      }
    }
  }

 private:
  // Marks it as a dialog over the game's window, before it is shown, as the window manager wants to
  // know before it takes the window on; and as one that can be moved and closed, but neither
  // maximised nor minimised, which would leave the game held still with no box to be seen.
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
    // The Motif hints, which window managers read for what they offer: their flags, the functions
    // (move and close), and the decorations (border, title and window menu).
    std::array<long, 5> motif{1 | 2, 4 | 32, 2 | 8 | 16, 0, 0};
    const Atom motifHints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(display, box, motifHints, motifHints, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(motif.data()), motif.size());
    // Of a fixed size, which SDL says too, in case a later SDL should not.
    XSizeHints* const hints = XAllocSizeHints();
    long supplied = 0;
    if (hints != nullptr && XGetWMNormalHints(display, box, hints, &supplied) != 0) {
      int width = 0;
      int height = 0;
      SDL_GetWindowSize(window_.get(), &width, &height);
      hints->flags |= PMinSize | PMaxSize;
      hints->min_width = hints->max_width = width;
      hints->min_height = hints->max_height = height;
      XSetWMNormalHints(display, box, hints);
    }
    if (hints != nullptr) XFree(hints);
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
    int y = sizes_.margin;
    for (std::size_t i = 0; i < texts_.size(); ++i) {
      const SDL_Rect place{sizes_.margin, y, lines_[i]->w, lines_[i]->h};
      SDL_SetTextureColorMod(texts_[i].get(), 30, 30, 30);
      SDL_RenderCopy(renderer, texts_[i].get(), nullptr, &place);
      y += sizes_.lineHeight;
    }
    // The default button, as desktops draw theirs: filled with the highlight, in a darker rim,
    // with its label in white; darker still while it is held down.
    SDL_SetRenderDrawColor(renderer, 24, 84, 160, 255);
    SDL_RenderFillRect(renderer, &button_);
    const int border = sizes_.border;
    const SDL_Rect inside{button_.x + border, button_.y + border, button_.w - 2 * border,
                          button_.h - 2 * border};
    if (pressed_) {
      SDL_SetRenderDrawColor(renderer, 30, 100, 190, 255);
    } else {
      SDL_SetRenderDrawColor(renderer, 53, 132, 228, 255);
    }
    SDL_RenderFillRect(renderer, &inside);
    int width = 0;
    int height = 0;
    SDL_QueryTexture(ok_.get(), nullptr, nullptr, &width, &height);
    const SDL_Rect ok{button_.x + (button_.w - width) / 2, button_.y + (button_.h - height) / 2,
                      width, height};
    SDL_SetTextureColorMod(ok_.get(), 255, 255, 255);
    SDL_RenderCopy(renderer, ok_.get(), nullptr, &ok);
    SDL_RenderPresent(renderer);
  }

  BoxSizes sizes_{};
  std::vector<SurfaceHandle> lines_;
  Handle<SDL_Window, SDL_DestroyWindow> window_;
  Handle<SDL_Renderer, SDL_DestroyRenderer> renderer_;
  std::vector<TextureHandle> texts_;
  TextureHandle ok_;
  SDL_Rect button_{};
  bool pressed_ = false;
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

  XSetErrorHandler(passOver);
  XSetIOErrorHandler(leaveQuietly);
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Without a display it fails at once; the game says the same on the console.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) _exit(EXIT_FAILURE);
  // Nor is a box shown where SDL falls back on a driver that nobody sees.
  const std::string_view driver = SDL_GetCurrentVideoDriver();
  if (driver != "x11" && driver != "wayland") _exit(EXIT_FAILURE);
  // A box over the game's window keeps to it, and the desktop knows whose it is.
  const unsigned long parent = existing(std::strtoul(argv[4], nullptr, 10));
  SDL_Window* over = nullptr;
  if (driver == "x11") {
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
  SDL_Rect usable{0, 0, 1280, 720};
  SDL_GetDisplayUsableBounds(0, &usable);
  const bool shown = SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, argv[2],
                                              wrapped(argv[3], usable.h).c_str(), over) == 0;
  _exit(shown ? EXIT_SUCCESS : EXIT_FAILURE);
}

}  // namespace kingfall
