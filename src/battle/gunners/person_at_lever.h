#pragma once

#include "battle/gunners/gunner.h"

namespace kingfall {

// A person drags each gun about its pivot, then pulls the lever back and lets go.
class PersonAtLever : public Gunner {
 public:
  explicit PersonAtLever(const Post& post);

  void setAiming(bool aiming) override;
  double onFire() override;
  void onBallsParked() override;

 private:
  void onCannonTouch(std::size_t gun, const Touch& touch);
  void onSwordTouch(const Touch& touch);
  double turnAbout(Vec2 pivot, const Touch& touch);
  void springBack();

  Post post_;
  const LeverControls& controls_;
  Image& sword_;
  int powerRoll_;
  double pull_;  // degrees back from upright
  Vec2 lastTouch_;
};

}  // namespace kingfall
