#pragma once

#include "battle/weapons/single_shot.h"

namespace kingfall {

// A further gun above a tank's main one, which fires a heavier shell with a force of its own.
inline Gun turret(const PropPicture& body, Ball shell, const ForceRule& force) {
  shell.substance.density = 8.6;
  Gun gun = singleShot(body, shell);
  gun.barrels.front().force = force;
  return gun;
}

}  // namespace kingfall
