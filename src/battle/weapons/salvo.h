#pragma once

#include "battle/weapon.h"

namespace kingfall {

constexpr Time salvoInterval = std::chrono::milliseconds{250};

// The single-shot gun, firing `count` balls one after another behind one flash.
inline Gun salvo(Gun gun, int count) {
  Barrel later = gun.barrels.front();
  later.flash.reset();
  for (int i = 1; i < count; ++i) {
    later.delay += salvoInterval;
    gun.barrels.push_back(later);
  }
  return gun;
}

}  // namespace kingfall
