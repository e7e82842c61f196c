#include "battle/camera.h"

#include <cmath>
#include <utility>

namespace kingfall {
namespace {

// Takes a whole step if there is room for one, and returns whether less than another remains.
bool approach(double& value, double target, double step) {
  if (std::abs(target - value) >= step) value += std::copysign(step, target - value);
  return std::abs(target - value) < step;
}

}  // namespace

Camera::Camera(Stage& stage) : view_(stage.view.position) {
  stage.everyFrame.add([this] {
    if (step_) step_();
    // Only after the step, since the callback may give the camera something else to do.
    if (std::exchange(arrived_, false) && onArrival_) std::exchange(onArrival_, nullptr)();
  });
}

void Camera::follow(std::function<Vec2()> offset) {
  step_ = [this, offset = std::move(offset)] { view_ = offset(); };
}

void Camera::glide(std::function<double()> targetX, double speed, std::function<void()> onArrival) {
  onArrival_ = std::move(onArrival);
  step_ = [this, targetX = std::move(targetX), speed] {
    const bool nearInX = approach(view_.x, targetX(), speed);
    const bool nearInY = approach(view_.y, 0, 1);
    arrived_ = nearInX && nearInY;
  };
}

}  // namespace kingfall
