#pragma once

#include <SDL.h>

#include <vector>

#include "platform/core/geometry.h"
#include "platform/process/console.h"

namespace kingfall::sdl {

// Puts what the renderer drew on the screen. Where the display can (OpenGL under X11, with an
// extension that software rasterisers have), it copies only the areas drawn and leaves the back
// buffer as it was, so that the next frame need draw only what changed; elsewhere, and whenever the
// window and the driver's buffer may not agree, it swaps the whole frame. Presenting in parts is a
// saving and never a risk: a copy that fails turns it off for good.
class Presenter {
 public:
  Presenter(SDL_Window& window, SDL_Renderer& renderer, Console console);
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  // Whether the back buffer keeps what was drawn from one frame to the next.
  bool keepsFrames() const { return copy_ != nullptr; }

  // To be called before drawing the first frame after any change of the window, its size above
  // all. The driver keeps its buffer at the window's size when a frame was last swapped, and would
  // draw the new frame into the old buffer; swapping the old frame once more lets that go, and the
  // next drawing makes a buffer to fit.
  void windowChanged();

  enum class Shown {
    asDrawn,
    // The driver's buffer may not hold all of the frame, so the next is to be drawn whole.
    spoilt,
  };
  // Shows the areas drawn, in the window's pixels from its top left, of a frame drawn at a size.
  // The renderer's drawing is done first.
  Shown show(const std::vector<SDL_Rect>& areas, Size drawnAt);

 private:
  using Copy = void (*)(void* display, unsigned long drawable, int x, int y, int width, int height);

  bool covers(const std::vector<SDL_Rect>& areas, Size drawnAt) const;
  bool windowIs(Size drawnAt) const;
  void copy(const std::vector<SDL_Rect>& areas, int height);
  void swap();

  SDL_Renderer& renderer_;
  Console console_;
  void* display_ = nullptr;
  unsigned long drawable_ = 0;
  Copy copy_ = nullptr;
  bool fitted_ = false;  // whether the buffer is known to fit the window since the last swap
};

}  // namespace kingfall::sdl
