#pragma once

#include <vector>

#include "battle/gunners/gunner.h"

namespace kingfall {

// Draws a force and an angle for each gun, and swivels the guns one at a time from the bottom.
class ComputerAtCannons : public Gunner {
 public:
  explicit ComputerAtCannons(const Post& post) : post_(post), values_(post.arena.level.opponent) {}

  void setAiming(bool aiming) override;
  double onFire() override;

 private:
  void draw(Range force, Range angle);
  void aimEnemyCannon();

  Post post_;
  const Opponent& values_;
  double force_ = 0;
  std::vector<double> targets_;  // rotations
  Subscription swivel_;
};

}  // namespace kingfall
