#pragma once

#include <SDL.h>

#include <optional>
#include <utility>

#include "platform/runtime.h"

namespace kingfall::sdl {

// Turns the window's events into the touches of one pointer: the left mouse button or a finger,
// whichever came down first.
class Events {
 public:
  Events(SDL_Window& window, Runtime& runtime) : window_(window), runtime_(runtime) {}

  // Passes on all that has happened. Returns false when the game is to end.
  bool dispatch(Size pixels);
  // Whether the window has shown, changed or uncovered since the last call, so that what is on the
  // screen may be gone.
  bool exposed() { return std::exchange(exposed_, false); }
  // Whether the renderer has lost what was drawn into its textures since the last call.
  bool targetsLost() { return std::exchange(targetsLost_, false); }

 private:
  // A finger's id, or none for the mouse.
  using Source = std::optional<SDL_FingerID>;

  void onMouse(Touch::Phase phase, int x, int y);
  void onPointer(Source source, Touch::Phase phase, Vec2 fraction);
  void onBackground();

  SDL_Window& window_;
  Runtime& runtime_;
  Size pixels_;
  bool down_ = false;
  bool exposed_ = true;
  bool targetsLost_ = false;
  Source source_;
  Vec2 last_;
};

}  // namespace kingfall::sdl
