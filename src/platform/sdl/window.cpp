#include "platform/sdl/window.h"

#include <SDL_image.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <functional>
#include <future>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/process/descriptor.h"
#include "platform/process/ending_signals.h"
#include "platform/process/leaving.h"
#include "platform/sdl/events.h"
#include "platform/sdl/handles.h"
#include "platform/sdl/message_box.h"
#include "platform/sdl/painter.h"
#include "platform/sdl/placement.h"
#include "platform/sdl/presenter.h"
#include "platform/sdl/rasteriser_threads.h"
#include "platform/sdl/textures.h"

namespace kingfall::sdl {
namespace {

// After a longer stall the game goes on from where it was, rather than racing ahead unseen.
constexpr int mostFramesAtOnce = 4;

// A box asked for before the game's picture shows waits no longer than this after the run begins,
// should some scene stay dark.
constexpr std::chrono::seconds longestBlack{10};

// What the game does should its connection to the display break while the window lives. Xlib
// hands it to the display's own handler, with this, which lives until the display is closed.
struct Loss {
  std::function<void()> act;
  std::atomic<bool> elsewhere{false};  // found by another thread
  std::thread::id runner;              // the thread that runs the window, which acts on the loss
  // While the window runs: acts first on the touches that came before the loss.
  std::function<void()> lastTouches;
};

// Xlib's own says on standard error that the connection broke, and ends the process there, before
// any display's handler: that write may wait for a disk that no longer answers, and the game says
// it itself. Returning hands the loss to the display's handler.
int quietly(Display* /*display*/) {
  return 0;
}

// Xlib goes on once this returns, with a connection that it can no longer use, and nothing that
// it had drawn or was to draw can go anywhere: so this never returns. A thread that found the
// connection broken while another plays leaves the loss to that one, which finds it at its next
// turn, or at its next call to Xlib; should it be held up, as by Xlib's own lock, the game leaves
// without it.
void onBrokenConnection(Display* /*display*/, void* data) {
  Loss& loss = *static_cast<Loss*>(data);
  // The process is already leaving, and shut the connection itself as it let go: that is no loss
  // of the display, and whatever a loss would say or save would come after the game's own end.
  if (kingfall::leaving()) {
    for (;;) pause();
  }
  if (std::this_thread::get_id() == loss.runner) {
    if (loss.lastTouches) loss.lastTouches();
    if (loss.act) loss.act();
    leave(endingWith(EXIT_FAILURE));
  }
  if (!loss.elsewhere.exchange(true)) {
    leaveAfter(std::chrono::seconds{3}, {}, endingWith(EXIT_FAILURE));
  }
  for (;;) pause();
}

class Video {
 public:
  explicit Video(Window::Kind kind) {
    if (kind == Window::Kind::offscreen) {
      SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    } else {
      signals_.emplace();
    }
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      // A connection to the display is a descriptor, which SDL does not name as the cause.
      throw NoDisplay{"No display: " + shortOfDescriptors().value_or(SDL_GetError())};
    }

    // Without a display SDL falls back to a driver whose window nobody could see or close.
    const std::string_view driver = SDL_GetCurrentVideoDriver();
    if ((driver == "offscreen" || driver == "dummy") && !SDL_GetHint(SDL_HINT_VIDEODRIVER)) {
      throw NoDisplay{"No display: " +
                      shortOfDescriptors().value_or("neither X11 nor Wayland can be reached")};
    }
    limitRasteriserThreads();
  }
  Video(const Video&) = delete;
  Video& operator=(const Video&) = delete;
  ~Video() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

 private:
  std::optional<kingfall::EndingSignals> signals_;
};

SDL_Window* openWindow(Window::Kind kind, const std::string& title, Size size) {
  SDL_Rect place{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, static_cast<int>(size.width),
                 static_cast<int>(size.height)};
  // On a small screen, the window shrinks to keep its title bar and all of the game in reach.
  SDL_Rect usable;
  if (kind == Window::Kind::desktop && SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    place = placeWithin(usable, size, frameToCome());
  }
  return require(
      SDL_CreateWindow(title.c_str(), place.x, place.y, place.w, place.h,
                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN),
      "Cannot open a window");
}

// The window's id on an X11 display, or 0.
unsigned long x11Id(SDL_Window& window) {
  SDL_SysWMinfo system{};
  SDL_VERSION(&system.version);
  if (SDL_GetWindowWMInfo(&window, &system) != SDL_TRUE || system.subsystem != SDL_SYSWM_X11) {
    return 0;
  }
  return system.info.x11.window;
}

// The X11 display that the window is on, or none.
Display* x11Display(SDL_Window& window) {
  SDL_SysWMinfo system{};
  SDL_VERSION(&system.version);
  if (SDL_GetWindowWMInfo(&window, &system) != SDL_TRUE || system.subsystem != SDL_SYSWM_X11) {
    return nullptr;
  }
  return system.info.x11.display;
}

}  // namespace

void nameWindowsAfter(const std::string& entry) {
  // SDL reads these as video starts. Without them it would take the program's file name.
  setenv("SDL_VIDEO_X11_WMCLASS", entry.c_str(), 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", entry.c_str(), 0);
}

struct Window::Parts {
  Parts(Kind kind, const std::string& title, Size size, const std::filesystem::path& assets,
        const SystemFont& font, Console console, Textures::BeforeReading beforeReading)
      : video(kind),
        window(openWindow(kind, title, size)),
        renderer(require(SDL_CreateRenderer(window.get(), -1, 0), "Cannot draw in the window")),
        painter(*renderer, assets, font, console, std::move(beforeReading)),
        presenter(*window, *renderer, std::move(console)) {
    painter.keepBetweenFrames(presenter.keepsFrames());
  }

  Loss loss;  // first, so that it outlives the display's connection, which video closes
  Video video;
  Handle<SDL_Window, SDL_DestroyWindow> window;
  Handle<SDL_Renderer, SDL_DestroyRenderer> renderer;
  Painter painter;
  Presenter presenter;
  std::optional<Events> events;
  // Whether the window has changed since it was last drawn, so that the driver's buffer may no
  // longer fit it, though its size may be as before.
  bool changed = true;
  Size paintedAt;
  long framesPresented = 0;
  // Whether a frame with the game's picture on it has been shown, and when the run began: a box
  // waits for the one, or for long after the other, so that it never stands over a black window
  // that holds still under it.
  bool pictureShown = false;
  std::chrono::steady_clock::time_point runStarted;
  bool running = false;
  std::optional<MessageBox> box;
  std::deque<std::pair<std::string, std::string>> toTell;
  int connection = -1;  // to the X11 display
  // The window's picture, read on a thread of its own, as a file may hold it.
  std::future<SurfaceHandle> icon;
};

Window::Window(Kind kind, const std::string& title, Size size, const std::filesystem::path& assets,
               const SystemFont& font, Console console, Textures::BeforeReading beforeReading)
    : parts_(std::make_unique<Parts>(kind, title, size, assets, font, std::move(console),
                                     std::move(beforeReading))) {
  parts_->loss.runner = std::this_thread::get_id();
  if (Display* const display = x11Display(*parts_->window)) {
    // Set once SDL has set its own.
    XSetIOErrorHandler(quietly);
    XSetIOErrorExitHandler(display, onBrokenConnection, &parts_->loss);
    parts_->connection = ConnectionNumber(display);
    shutAsItLeaves(parts_->connection);
  }
  SDL_ShowWindow(parts_->window.get());
}

// The display's handler stays until the display is closed, a loss meanwhile ending the game.
Window::~Window() {
  parts_->loss.act = {};
  forget(parts_->connection);
}

void Window::whenTheDisplayIsLost(std::function<void()> act) {
  parts_->loss.act = std::move(act);
}

Size Window::pixels() const {
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(parts_->renderer.get(), &width, &height);
  return {static_cast<double>(width), static_cast<double>(height)};
}

void Window::setIcon(const std::filesystem::path& file) {
  // Should the file hold the reader for good, the game's end does not wait for it.
  std::packaged_task<SurfaceHandle()> read{[file] {
    SurfaceHandle surface = decodePicture(file).surface;
    SDL_TLSCleanup();  // what SDL keeps for a thread that it did not start
    return surface;
  }};
  parts_->icon = read.get_future();
  std::thread{std::move(read)}.detach();
  showIconOnceRead();
}

void Window::showIconOnceRead() {
  auto& icon = parts_->icon;
  if (!icon.valid() || icon.wait_for(std::chrono::seconds{0}) != std::future_status::ready) return;
  const SurfaceHandle read = icon.get();
  if (read) SDL_SetWindowIcon(parts_->window.get(), read.get());
}

void Window::tell(const std::string& title, const std::string& text) {
  if (parts_->running) {
    parts_->toTell.emplace_back(title, text);
  } else {
    showMessageBox(title, text, [] { return kingfall::endingSignal() != 0; });
  }
}

bool Window::boxShown() {
  auto& box = parts_->box;
  if (box && !box->shown()) box.reset();
  if (!parts_->pictureShown &&
      std::chrono::steady_clock::now() - parts_->runStarted >= longestBlack) {
    parts_->pictureShown = true;
  }
  if (!box && !parts_->toTell.empty() && parts_->pictureShown) {
    const auto [title, text] = parts_->toTell.front();
    parts_->toTell.pop_front();
    box.emplace(title, text, x11Id(*parts_->window));
  }
  // No touch goes to a scene whose pictures are not yet shown either.
  if (parts_->events) parts_->events->hold(box || parts_->painter.awaitingPictures());
  return box.has_value();
}

void Window::run(Runtime& runtime) {
  using Clock = std::chrono::steady_clock;
  const auto period = std::chrono::duration_cast<Clock::duration>(framePeriod);

  parts_->running = true;
  parts_->runStarted = Clock::now();
  // However the run ends, each touch that came before its end is acted on by a frame before the
  // game goes on to save: a tap sent with a close request, or just before a signal or the loss of
  // the display, counts as the player meant it.
  parts_->loss.lastTouches = [this, &runtime] {
    if (parts_->events) parts_->events->dispatchFetched();
    runtime.playWaitingTouches();
  };
  // The game's own frames never wait for a file: a scene whose pictures have not yet been read
  // waits with its time, under the screen that showed before it, until they come.
  parts_->painter.waitForFiles(false);
  auto due = Clock::now();
  // The events go first, so that those that came with a signal are passed on too.
  while (takeEvents(runtime) && kingfall::endingSignal() == 0) {
    if (parts_->loss.elsewhere && parts_->loss.act) {
      runtime.playWaitingTouches();
      parts_->loss.act();
    }
    showIconOnceRead();
    // The game holds still under a box, as under the pause panel, and goes on from where it was.
    if (boxShown() || parts_->painter.awaitingPictures()) {
      showFrame(runtime);
      // Pictures are looked for often, so that the scene shows as soon as they come.
      std::this_thread::sleep_for(parts_->painter.awaitingPictures() ? period / 8 : period);
      due = Clock::now();
      continue;
    }
    due = std::max(due, Clock::now() - (mostFramesAtOnce - 1) * period);
    const auto now = Clock::now();
    for (; due <= now; due += period) runtime.frame();
    showFrame(runtime);
    std::this_thread::sleep_until(due);
  }
  runtime.playWaitingTouches();
  parts_->loss.lastTouches = {};
  parts_->painter.waitForFiles(true);
  parts_->running = false;
  parts_->box.reset();
  parts_->toTell.clear();
  SDL_HideWindow(parts_->window.get());
}

bool Window::takeEvents(Runtime& runtime) {
  if (!parts_->events) parts_->events.emplace(*parts_->window, runtime);
  return parts_->events->dispatch();
}

void Window::showFrame(const Runtime& runtime) {
  if (auto& events = parts_->events) {
    if (events->targetsLost()) parts_->painter.remakeComposites();
    if (events->exposed()) {
      invalidate();
      parts_->changed = true;
    }
  }
  if (paint(runtime)) present();
}

bool Window::paint(const Runtime& runtime) {
  const Size size = pixels();
  if (std::exchange(parts_->changed, false) || size != parts_->paintedAt) {
    parts_->presenter.windowChanged();
  }
  parts_->paintedAt = size;
  return parts_->painter.paint(runtime, size);
}

void Window::present() {
  using enum Presenter::Shown;
  if (parts_->presenter.show(parts_->painter.takeDrawnAreas(), parts_->paintedAt) == spoilt) {
    parts_->painter.keepBetweenFrames(parts_->presenter.keepsFrames());
  }
  ++parts_->framesPresented;
  if (!parts_->pictureShown) parts_->pictureShown = parts_->painter.showsPicture();
}

long Window::framesPresented() const {
  return parts_->framesPresented;
}

void Window::invalidate() {
  parts_->painter.invalidate();
}

void Window::drawLayerByLayer(bool layered) {
  parts_->painter.drawLayerByLayer(layered);
}

std::optional<Size> Window::texelsOf(const std::string& path) const {
  return parts_->painter.texelsOf(path);
}

bool Window::keepsFrames() const {
  return parts_->presenter.keepsFrames();
}

void Window::savePicture(const Runtime& runtime, const std::string& file) {
  invalidate();
  paint(runtime);
  saveDrawing(file);
}

void Window::saveDrawing(const std::string& file) {
  const Size size = pixels();
  const SurfaceHandle surface{require(
      SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(size.width), static_cast<int>(size.height),
                                     24, SDL_PIXELFORMAT_RGB24),
      "Cannot make a picture")};
  if (SDL_RenderReadPixels(parts_->renderer.get(), nullptr, SDL_PIXELFORMAT_RGB24, surface->pixels,
                           surface->pitch) != 0 ||
      IMG_SavePNG(surface.get(), file.c_str()) != 0) {
    fail("Cannot write " + file);
  }
}

}  // namespace kingfall::sdl
