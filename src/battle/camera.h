#pragma once

#include <functional>

#include "platform/core/stage.h"

namespace kingfall {

// Moves the view, frame by frame, in one way at a time. Positions are the view's offsets.
class Camera {
 public:
  explicit Camera(Stage& stage);

  // Puts the view outright wherever `offset` says.
  void follow(std::function<Vec2()> offset);
  // Steps towards (targetX, 0) and keeps up with a target that moves. It has arrived, which it
  // reports once, when less than a step is left.
  void glide(std::function<double()> targetX, double speed, std::function<void()> onArrival);
  void stop() { step_ = nullptr; }

 private:
  Vec2& view_;
  std::function<void()> step_;
  std::function<void()> onArrival_;
  bool arrived_ = false;
};

}  // namespace kingfall
