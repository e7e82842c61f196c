#pragma once

#include <SDL.h>

#include "platform/core/geometry.h"

namespace kingfall::sdl {

// What a window manager puts around a window of its desktop, in points: the title bar, mostly at
// the top, and borders.
struct Frame {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
};

// The frame that the window manager of the X11 display will put around a new window, asked before
// the window opens; none where SDL draws elsewhere, or there is no window manager that can say. To
// be called once video has started.
Frame frameToCome();

// A window of the shape of `largest`, and at most that size, as large as it can be to fit whole
// into `usable` with its frame, and centred there: the frame's top left, where a window manager
// puts it when asked for a place, and the window's size within it.
SDL_Rect placeWithin(const SDL_Rect& usable, Size largest, const Frame& frame);

}  // namespace kingfall::sdl
