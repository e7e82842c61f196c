#pragma once

#include <SDL.h>

#include <optional>
#include <utility>

#include "platform/core/runtime.h"

namespace kingfall::sdl {

// Turns the window's events into the touches of one pointer: the left mouse button or a finger,
// whichever came down first. Each is placed by the window's size when it happened, which a resize
// later in the same batch of events does not change.
class Events {
 public:
  Events(SDL_Window& window, Runtime& runtime);

  // Passes on all that has happened. Returns false when the game is to end: its window has been
  // asked to close, or SDL has been asked to quit. What came before that is passed on, and what
  // came after it is left.
  bool dispatch();
  // Passes on what SDL has fetched from the display already, up to any end as above, without
  // asking the display for more: for once the connection to it has broken.
  void dispatchFetched();
  // While held, as when a box covers the game, the pointer touches nothing, and a touch that was
  // down is cancelled.
  void hold(bool held);
  // Whether the window has shown, changed or uncovered since the last call, so that what is on the
  // screen may be gone.
  bool exposed() { return std::exchange(exposed_, false); }
  // Whether the renderer has lost what was drawn into its textures since the last call.
  bool targetsLost() { return std::exchange(targetsLost_, false); }

 private:
  // A finger's id, or none for the mouse.
  using Source = std::optional<SDL_FingerID>;

  // False for an event that ends the game.
  bool pass(const SDL_Event& event);
  void onMouse(Touch::Phase phase, int x, int y);
  void onPointer(Source source, Touch::Phase phase, Vec2 fraction);
  void onBackground();

  Runtime& runtime_;
  Uint32 windowId_;
  // In points, as the mouse counts, of which a dense screen has fewer than pixels. Where a pointer
  // is as a share of the window's width and height, and the window's shape, are all that place it
  // in the content, whatever the unit.
  Size size_;
  bool down_ = false;
  bool held_ = false;
  bool exposed_ = true;
  bool targetsLost_ = false;
  Source source_;
  Vec2 last_;
};

}  // namespace kingfall::sdl
