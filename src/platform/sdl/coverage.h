#pragma once

#include <SDL.h>

#include <vector>

#include "platform/core/image.h"

namespace kingfall::sdl {

// Where a picture is clear, where it is opaque, and where it is neither, by small blocks of
// texels: enough to draw what is opaque without blending, and to skip what is clear.
class Coverage {
 public:
  enum class Kind { clear, opaque, mixed };

  Coverage() = default;  // mixed everywhere
  // Of premultiplied RGBA pixels.
  explicit Coverage(const SDL_Surface& surface);

  // Of the part between two corners, in fractions of the width and height, as a filter that blends
  // neighbouring texels samples it.
  Kind of(Vec2 from, Vec2 to) const;
  bool opaque() const { return opaque_; }

 private:
  // Blocks of the kind in the rectangle of blocks [x0, x1) by [y0, y1).
  int count(const std::vector<int>& sums, int x0, int y0, int x1, int y1) const;

  int width_ = 0;
  int height_ = 0;
  int columns_ = 0;
  int rows_ = 0;
  bool opaque_ = false;
  // Summed over the blocks above and to the left, one row and column larger than the blocks.
  std::vector<int> notOpaque_;
  std::vector<int> notClear_;
};

}  // namespace kingfall::sdl
