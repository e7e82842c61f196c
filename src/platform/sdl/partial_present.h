#pragma once

#include <SDL.h>

#include <vector>

namespace kingfall::sdl {

// Puts parts of a window's back buffer on the screen and leaves the back buffer as it was, so that
// the next frame need draw only what changed. Only some displays can: OpenGL under X11, with an
// extension that software rasterisers have. Elsewhere the whole frame is drawn and swapped.
class PartialPresent {
 public:
  PartialPresent(SDL_Window& window, SDL_Renderer& renderer);

  bool available() const { return copy_ != nullptr; }
  // The areas, in the window's pixels from its top left; the renderer's drawing is done first.
  void show(const std::vector<SDL_Rect>& areas) const;

 private:
  using Copy = void (*)(void* display, unsigned long drawable, int x, int y, int width, int height);

  SDL_Window& window_;
  SDL_Renderer& renderer_;
  void* display_ = nullptr;
  unsigned long drawable_ = 0;
  Copy copy_ = nullptr;
};

}  // namespace kingfall::sdl
