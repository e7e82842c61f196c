#pragma once

#include <vector>

#include "battle/weapon.h"

namespace kingfall {

struct Muzzle {
  Vec2 start;
  Vec2 flash;
};

// A gun that fires from all its muzzles at once. The first ball bounces more than the others.
inline Gun volley(const PropPicture& body, const Ball& ball, const std::vector<Muzzle>& muzzles) {
  Gun gun{body};
  for (const auto& [start, flash] : muzzles) gun.barrels.push_back({ball, start, flash});
  gun.barrels.front().ball.substance.bounce = 0.2;
  return gun;
}

}  // namespace kingfall
