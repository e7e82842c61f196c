#include "platform/sdl/presenter.h"

#include <SDL_syswm.h>

#include <cmath>
#include <cstring>
#include <string_view>
#include <utility>

namespace kingfall::sdl {

namespace {

bool hasWord(const char* list, std::string_view word) {
  for (std::string_view rest = list ? list : ""; !rest.empty();) {
    const std::size_t end = std::min(rest.find(' '), rest.size());
    if (rest.substr(0, end) == word) return true;
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  return false;
}

// Xlib hands a failed request to one handler for the whole process, and its own ends the process.
int failedRequests = 0;

int countFailure(Display* /*display*/, XErrorEvent* /*error*/) {
  ++failedRequests;
  return 0;
}

// Counts the requests that fail while it stands, rather than ending the game.
class FailedRequests {
 public:
  explicit FailedRequests(Display* display)
      : display_(display), before_(failedRequests), previous_(XSetErrorHandler(countFailure)) {}
  FailedRequests(const FailedRequests&) = delete;
  FailedRequests& operator=(const FailedRequests&) = delete;
  // Only what failed before the last answer from the display is counted.
  ~FailedRequests() { XSetErrorHandler(previous_); }

  // Waits for the display to have answered every request so far.
  bool any() const {
    XSync(display_, False);
    return failedRequests != before_;
  }

 private:
  Display* display_;
  int before_;
  XErrorHandler previous_;
};

int rounded(double pixels) {
  return static_cast<int>(std::lround(pixels));
}

}  // namespace

Presenter::Presenter(SDL_Window& window, SDL_Renderer& renderer, Console console)
    : renderer_(renderer), console_(std::move(console)) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(&renderer_, &info) != 0 || std::strcmp(info.name, "opengl") != 0) return;
  SDL_SysWMinfo system{};
  SDL_VERSION(&system.version);
  if (!SDL_GetWindowWMInfo(&window, &system) || system.subsystem != SDL_SYSWM_X11) return;

  using Extensions = const char* (*)(void* display, int screen);
  using CurrentDrawable = unsigned long (*)();
  const auto extensions =
      reinterpret_cast<Extensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
  const auto currentDrawable =
      reinterpret_cast<CurrentDrawable>(SDL_GL_GetProcAddress("glXGetCurrentDrawable"));
  display_ = system.info.x11.display;
  drawable_ = system.info.x11.window;
  // SDL may draw through EGL even under X11, and then GLX knows nothing of the window.
  if (!extensions || !currentDrawable || currentDrawable() != drawable_ ||
      !hasWord(extensions(display_, DefaultScreen(system.info.x11.display)),
               "GLX_MESA_copy_sub_buffer")) {
    return;
  }
  copy_ = reinterpret_cast<Copy>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
}

void Presenter::windowChanged() {
  if (keepsFrames()) swap();
}

Presenter::Shown Presenter::show(const std::vector<SDL_Rect>& areas, Size drawnAt) {
  if (!keepsFrames() || covers(areas, drawnAt)) {
    swap();
    return Shown::asDrawn;
  }
  SDL_RenderFlush(&renderer_);
  bool failed = false;
  {
    const FailedRequests failures{static_cast<Display*>(display_)};
    // The driver fits its buffer to the window as it draws the first time after a swap. The window
    // may have changed since SDL last heard of it, and then parts of the buffer are not where the
    // window's size would put them, or not there at all. Until the next swap the buffer stays.
    if (!fitted_) {
      if (!windowIs(drawnAt)) {
        swap();
        return Shown::spoilt;
      }
      fitted_ = true;
    }
    copy(areas, rounded(drawnAt.height));
    failed = failures.any();
  }
  if (!failed) return Shown::asDrawn;

  console_("The window cannot be shown in parts, and is shown whole from now on");
  copy_ = nullptr;
  swap();
  return Shown::spoilt;
}

bool Presenter::covers(const std::vector<SDL_Rect>& areas, Size drawnAt) const {
  return areas.size() == 1 && areas.front().x <= 0 && areas.front().y <= 0 &&
         areas.front().x + areas.front().w >= rounded(drawnAt.width) &&
         areas.front().y + areas.front().h >= rounded(drawnAt.height);
}

bool Presenter::windowIs(Size drawnAt) const {
  ::Window root = 0;
  int x = 0;
  int y = 0;
  unsigned width = 0;
  unsigned height = 0;
  unsigned border = 0;
  unsigned depth = 0;
  return XGetGeometry(static_cast<Display*>(display_), drawable_, &root, &x, &y, &width, &height,
                      &border, &depth) != 0 &&
         static_cast<int>(width) == rounded(drawnAt.width) &&
         static_cast<int>(height) == rounded(drawnAt.height);
}

void Presenter::copy(const std::vector<SDL_Rect>& areas, int height) {
  // Counted from the bottom left, as OpenGL counts.
  const auto copy = [&](const SDL_Rect& area) {
    copy_(display_, drawable_, area.x, height - area.y - area.h, area.w, area.h);
  };
  // Each copy is a trip to the display; past a few, one around them all costs less.
  constexpr std::size_t mostCopies = 16;
  if (areas.size() <= mostCopies) {
    for (const SDL_Rect& area : areas) copy(area);
    return;
  }
  SDL_Rect around = areas.front();
  for (const SDL_Rect& area : areas) SDL_UnionRect(&around, &area, &around);
  copy(around);
}

void Presenter::swap() {
  SDL_RenderPresent(&renderer_);
  fitted_ = false;
}

}  // namespace kingfall::sdl
