#pragma once

#include <memory>

#include "battle/arena.h"

namespace kingfall {

// The smoke behind one ball. It starts hidden, and leaves the field when it is destroyed.
class SmokeTrail {
 public:
  SmokeTrail(const Arena& arena, Side side, double gunAngle);
  SmokeTrail(const SmokeTrail&) = delete;
  SmokeTrail& operator=(const SmokeTrail&) = delete;
  ~SmokeTrail() { sprite_->remove(); }

  // When its ball leaves the gun.
  void start();
  // Once a frame. It shows for good once the ball has passed `showX`.
  void follow(Vec2 ball, double showX);
  void fade(double amount) { sprite_->alpha -= amount; }

  bool shown() const { return sprite_->visible; }

  Following following = Following::goesOn;

 private:
  void steer();

  Side side_;
  ShotLook::Steering steering_;
  std::shared_ptr<Sprite> sprite_;
  bool started_ = false;
};

}  // namespace kingfall
