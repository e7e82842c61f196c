#include <SDL_image.h>

#include <chrono>
#include <thread>

#include "platform/sdl/handles.h"
#include "playtest/temporary_folder.h"
#include "support/pictures.h"
#include "support/playthrough.h"

// Last, for the macros that it defines.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace kingfall {
namespace {

using namespace std::chrono_literals;

// What a window manager and the other programs of a desktop do to the game's window, through a
// display connection of their own.
class Desktop {
 public:
  Desktop() : display_(XOpenDisplay(nullptr)), previous_(XSetErrorHandler(countError)) {
    if (!display_) throw std::runtime_error{"no display"};
  }
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;
  ~Desktop() {
    XSetErrorHandler(previous_);
    XCloseDisplay(display_);
  }

  // Every request of the game's or the desktop's that the display refused.
  static int errors() { return errors_; }

  ::Window find(const std::string& name) const {
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count);
    ::Window found = 0;
    for (unsigned child = 0; child < count; ++child) {
      char* title = nullptr;
      if (XFetchName(display_, children[child], &title) && title) {
        if (name == title) found = children[child];
        XFree(title);
      }
    }
    if (children) XFree(children);
    return found;
  }

  // Kept at the top left, so that even the largest stays on the screen and can be read back.
  void resize(::Window window, Size size) {
    XMoveResizeWindow(display_, window, 0, 0, static_cast<unsigned>(size.width),
                      static_cast<unsigned>(size.height));
    XSync(display_, False);
  }
  void unmap(::Window window) {
    XUnmapWindow(display_, window);
    XSync(display_, False);
  }
  void map(::Window window) {
    XMapRaised(display_, window);
    XSync(display_, False);
  }
  void focus(::Window window) {
    XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
    XSync(display_, False);
  }

  // Puts a window of another program over part of the game's.
  ::Window cover() {
    const ::Window cover =
        XCreateSimpleWindow(display_, DefaultRootWindow(display_), 100, 80, 400, 300, 0, 0,
                            WhitePixel(display_, DefaultScreen(display_)));
    XMapRaised(display_, cover);
    XRaiseWindow(display_, cover);
    XSync(display_, False);
    return cover;
  }
  void uncover(::Window cover) {
    XDestroyWindow(display_, cover);
    XSync(display_, False);
  }

  // What the display shows in the window.
  sdl::SurfaceHandle read(::Window window, Size size) const {
    const int width = static_cast<int>(size.width);
    const int height = static_cast<int>(size.height);
    XImage* image = XGetImage(display_, window, 0, 0, width, height, AllPlanes, ZPixmap);
    if (!image) throw std::runtime_error{"cannot read the window"};
    sdl::SurfaceHandle picture{
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32)};
    const auto channel = [](unsigned long pixel, unsigned long mask) {
      int shift = 0;
      while (mask != 0 && (mask & 1U) == 0) {
        mask >>= 1U;
        ++shift;
      }
      return static_cast<Uint8>((pixel >> static_cast<unsigned>(shift)) & mask);
    };
    for (int y = 0; y < height; ++y) {
      auto* row =
          static_cast<Uint8*>(picture->pixels) + static_cast<std::ptrdiff_t>(y) * picture->pitch;
      for (int x = 0; x < width; ++x) {
        const unsigned long pixel = XGetPixel(image, x, y);
        Uint8* texel = row + static_cast<std::ptrdiff_t>(x) * 4;
        texel[0] = channel(pixel, image->red_mask);
        texel[1] = channel(pixel, image->green_mask);
        texel[2] = channel(pixel, image->blue_mask);
        texel[3] = SDL_ALPHA_OPAQUE;
      }
    }
    XDestroyImage(image);
    return picture;
  }

 private:
  static int countError(Display* /*display*/, XErrorEvent* /*error*/) {
    ++errors_;
    return 0;
  }

  static inline int errors_ = 0;
  Display* display_;
  XErrorHandler previous_;
};

// The game in a window on the desktop, played turn by turn as the window's own loop plays it.
struct GameOnTheDesktop {
  explicit GameOnTheDesktop(const std::string& scene)
      : game{{.scene = scene, .device = {"desktop", {1140, 640}}}},
        window{game.window(sdl::Window::Kind::desktop)},
        id{desktop.find("Playtest")} {
    turns(10);
  }

  // Turns of the window's loop, a little apart, as the desktop's requests come in meanwhile.
  void turns(int count) {
    for (int turn = 0; turn < count; ++turn) {
      window.takeEvents(game.runtime());
      game.frames(1);
      window.showFrame(game.runtime());
      std::this_thread::sleep_for(5ms);
    }
  }

  // Until the game has heard that its window is at a size: what a window settling takes.
  void settleAt(Size size) {
    for (int tries = 0; tries < 400 && window.pixels() != size; ++tries) {
      window.takeEvents(game.runtime());
      std::this_thread::sleep_for(5ms);
    }
    ASSERT_EQ(window.pixels(), size);
    turns(1);
  }

  // What the display shows against the same frame drawn whole.
  void expectShownWhole(const std::string& moment) {
    SCOPED_TRACE(moment);
    const Size size = window.pixels();
    const auto shown = desktop.read(id, size);
    window.savePicture(game.runtime(), folder.path() / "whole.png");
    EXPECT_LE(worstDifference(*shown, *loadPicture(folder.path() / "whole.png")), 1)
        << "in any channel of any pixel";
  }

  Desktop desktop;
  Playthrough game;
  sdl::Window& window;
  ::Window id;
  TemporaryFolder folder;
};

std::string named(Size size) {
  return std::to_string(static_cast<int>(size.width)) + "x" +
         std::to_string(static_cast<int>(size.height));
}

// Resizes of both shapes, larger and smaller, down to a single pixel, each settling before the
// next; then some that come faster than the game can draw.
const std::vector<std::vector<Size>> resizes{
    {{1140, 641}},
    {{1600, 900}},
    {{1000, 560}},
    {{620, 379}},
    {{2560, 1440}},
    {{480, 320}},
    {{960, 640}},
    {{1024, 768}},
    {{2048, 1536}},
    {{1140, 640}},
    {{1, 1}},  // as small as a window can be
    {{45, 25}},
    {{3, 2}},
    {{1200, 700}, {1600, 900}, {800, 600}, {2560, 1440}, {480, 320}, {1136, 640}},
};

void resizeAndCompare(GameOnTheDesktop& screen, const std::function<void()>& meanwhile) {
  for (const auto& sizes : resizes) {
    for (const Size size : sizes) {
      screen.desktop.resize(screen.id, size);
      meanwhile();
      screen.turns(1);
    }
    screen.settleAt(sizes.back());
    screen.expectShownWhole("resized to " + named(sizes.back()) + " in " +
                            std::to_string(sizes.size()) + " steps");
  }
}

// Whatever else befalls the window, on a still screen and in a battle. Without a window manager,
// minimising is unmapping.
void befallAndCompare(GameOnTheDesktop& screen) {
  screen.desktop.unmap(screen.id);
  screen.turns(5);
  screen.desktop.map(screen.id);
  screen.turns(5);
  screen.expectShownWhole("unmapped and mapped again");

  const ::Window cover = screen.desktop.cover();
  screen.turns(5);
  screen.desktop.uncover(cover);
  screen.turns(5);
  screen.expectShownWhole("covered and uncovered");

  screen.desktop.focus(screen.id);
  screen.turns(3);
  screen.desktop.focus(PointerRoot);
  screen.turns(3);
  screen.expectShownWhole("given the focus and losing it");
}

// The window is drawn in parts wherever it can be, and whatever the desktop does to it, the picture
// on the display is the frame drawn whole, at the window's new size and in its margins too. The
// game never ends on a request that the display refuses, and goes on drawing in parts.
TEST(DrawingInAWindow, WhateverTheDesktopDoesToItShowsEachFrameAsIfDrawnWhole) {
  {
    GameOnTheDesktop screen{"mainmenu"};
    ASSERT_TRUE(screen.window.keepsFrames());
    SCOPED_TRACE("a still screen");
    resizeAndCompare(screen, [] {});
    befallAndCompare(screen);
    EXPECT_TRUE(screen.window.keepsFrames()) << "no copy to the window failed";
  }
  {
    GameOnTheDesktop screen{"level5"};
    SCOPED_TRACE("a battle");
    auto& game = screen.game;
    const auto inFlight = [&] {
      if (!game.controlsOn()) return;
      game.pullTrigger().frames(3);
      ASSERT_TRUE(game.shows("ball"));
    };
    game.awaitTurn();
    resizeAndCompare(screen, inFlight);
    befallAndCompare(screen);
    EXPECT_TRUE(screen.window.keepsFrames()) << "no copy to the window failed";
  }
  EXPECT_EQ(Desktop::errors(), 0) << "requests that the display refused";
}

}  // namespace
}  // namespace kingfall
