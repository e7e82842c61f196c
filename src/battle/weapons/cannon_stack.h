#pragma once

#include <vector>

#include "battle/weapon.h"

namespace kingfall {

// The same gun at several heights, from the bottom up. Each is aimed by itself; all fire at once.
inline Weapon cannonStack(Gun gun, const std::vector<double>& pivotYs) {
  Weapon stack;
  for (const double y : pivotYs) {
    gun.body.picture.at.y = y;
    stack.push_back(gun);
  }
  return stack;
}

}  // namespace kingfall
