#pragma once

#include "battle/side.h"
#include "battle/weapons/single_shot.h"

namespace kingfall {

// Two parallel barrels, `offset` either side of the gun's axis, on a tank or a double cannon. The
// home side's first ball is the upper one, and the enemy's the lower.
inline Gun doubleBarrel(Side side, const PropPicture& body, const Ball& ball, double offset) {
  const double first = -offset * facing(side);
  return {body, {straightBarrel(ball, first), straightBarrel(ball, -first)}};
}

}  // namespace kingfall
