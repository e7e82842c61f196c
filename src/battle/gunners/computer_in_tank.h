#pragma once

#include "battle/gunners/tank.h"

namespace kingfall {

// Draws an angle and a place that the deck still bears, drives there, and tilts the guns.
class ComputerInTank : public Gunner {
 public:
  explicit ComputerInTank(const Post& post) : post_(post), tank_(post_) {}

  void setAiming(bool aiming) override;
  double onFire() override;

 private:
  void driveAndAim();

  Post post_;
  Tank tank_;
  double targetAngle_ = 0;
  double targetX_ = 0;
  Subscription steering_;
};

}  // namespace kingfall
