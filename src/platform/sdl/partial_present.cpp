#include "platform/sdl/partial_present.h"

#include <SDL_syswm.h>

#include <cstring>
#include <string_view>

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

}  // namespace

PartialPresent::PartialPresent(SDL_Window& window, SDL_Renderer& renderer)
    : window_(window), renderer_(renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(&renderer_, &info) != 0 || std::strcmp(info.name, "opengl") != 0) return;
  SDL_SysWMinfo system{};
  SDL_VERSION(&system.version);
  if (!SDL_GetWindowWMInfo(&window_, &system) || system.subsystem != SDL_SYSWM_X11) return;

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

void PartialPresent::show(const std::vector<SDL_Rect>& areas) const {
  SDL_RenderFlush(&renderer_);
  int height = 0;
  SDL_GL_GetDrawableSize(&window_, nullptr, &height);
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

}  // namespace kingfall::sdl
