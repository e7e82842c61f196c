#pragma once

#include "battle/gunners/control_pad.h"
#include "battle/gunners/tank.h"

namespace kingfall {

// A person drives a tank and tilts its guns with the pad. The force is always the same.
class PersonAtPad : public Gunner {
 public:
  explicit PersonAtPad(const Post& post);

  void setAiming(bool aiming) override { pad_.setArmed(aiming); }
  double onFire() override { return post_.arena.level.power.baseForce; }

 private:
  void tilt(int direction);
  void drive(int direction);

  Post post_;
  Tank tank_;
  ControlPad pad_;
};

}  // namespace kingfall
