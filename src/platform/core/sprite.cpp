/*
 * Derives the frame from the clock each time it is asked, and from that frame the part of the
 * sheet to draw.
 */
#include "platform/core/sprite.h"

namespace kingfall {

Sprite::Sprite(const Sequence& sequence, Vec2 at, const Timers& clock)
    : Image({sequence.sheet, sequence.frame, at}), sequence_(sequence), clock_(clock) {}

int Sprite::frame() const {
  if (!startedAt_) return 0;
  const int frames = sequence_.columns * sequence_.rows;
  // Multiplying first keeps the fraction: 8 frames in 3000 units, 1000 units in, give 8000 / 3000
  // = 2.
  const auto played = (clock_.now() - *startedAt_) * frames / sequence_.duration;
  return played / frames < sequence_.loops ? static_cast<int>(played % frames) : frames - 1;
}

Image::Region Sprite::region() const {
  const int column = frame() % sequence_.columns;
  const int row = frame() / sequence_.columns;
  const Size cell{1.0 / sequence_.columns, 1.0 / sequence_.rows};
  return {cell.point(column, row), cell.point(column + 1, row + 1)};
}

}  // namespace kingfall
