#pragma once

#include "battle/weapon.h"

namespace kingfall {

// A plain barrel: the ball starts level with the pivot, `across` below it, and flashes at the
// mouth.
inline Barrel straightBarrel(const Ball& ball, double across = 0) {
  constexpr double barrelLength = 67;
  return {.ball = ball, .start = {0, across}, .flash = Vec2{barrelLength, across}};
}

inline Gun singleShot(const PropPicture& body, const Ball& ball) {
  return {body, {straightBarrel(ball)}};
}

}  // namespace kingfall
