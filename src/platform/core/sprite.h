#pragma once

#include <optional>
#include <string>

#include "platform/core/image.h"
#include "platform/core/timers.h"

namespace kingfall {

// Frames of one size, cut row by row from one image, and how they are played.
struct Sequence {
  std::string sheet;
  Size frame;
  int columns = 1;
  int rows = 1;
  Time duration{};
  int loops = 1;
};

// An image that shows the first frame of its sequence until played, and the last when it is over.
class Sprite : public Image {
 public:
  Sprite(const Sequence& sequence, Vec2 at, const Timers& clock);

  void play() { startedAt_ = clock_.now(); }
  int frame() const;
  Region region() const override;
  const Sequence& sequence() const { return sequence_; }

 private:
  Sequence sequence_;
  const Timers& clock_;
  std::optional<Time> startedAt_;
};

}  // namespace kingfall
