#pragma once

#include <vector>

#include "battle/arena.h"

namespace kingfall {

// A side's guns and their mounts as they stand in the field.
class Armament {
 public:
  Armament(const Arena& arena, Side side);

  std::size_t gunCount() const { return guns_.size(); }
  Image& image(std::size_t gun) const { return guns_[gun].image; }
  // The rotation at which the gun would fire.
  double angle(std::size_t gun) const { return guns_[gun].angle; }
  void aim(std::size_t gun, double rotation);
  void aimAll(double rotation);

  // Where a point of a barrel lies in the field.
  Vec2 toField(std::size_t gun, Vec2 point) const;
  // Of length 1, out of the muzzle.
  Vec2 direction(std::size_t gun) const;

  void move(double distance);
  // How far it has moved in x since the battle began.
  double travel() const { return travel_; }

 private:
  struct MountedGun {
    Image& image;
    Vec2 launchOffset;
    double angle;
  };

  Side side_;
  std::vector<MountedGun> guns_;
  std::vector<Image*> mounts_;
  double travel_ = 0;
};

}  // namespace kingfall
