#pragma once

#include "battle/gunners/gunner.h"

namespace kingfall {

// The hull under a side's guns. It has no body: shells pass through it, and it floats over gaps.
class Tank {
 public:
  explicit Tank(const Post& post);

  double hullX() const { return hull_.position.x; }
  double rearmost() const { return values_.rearmost; }
  // How far forward the deck bears it at present.
  double driveLimit() const;

  // Moves hull and guns, and turns the wheels by one phase.
  void drive(double distance);

 private:
  void showWheelPhase();

  const Post& post_;
  const TankValues& values_;
  Image& hull_;
  int wheelPhase_ = 0;
};

}  // namespace kingfall
