#pragma once

#include <optional>
#include <string>
#include <vector>

#include "battle/props.h"
#include "platform/core/physics.h"
#include "platform/core/random.h"
#include "platform/process/clock.h"

namespace kingfall {

struct Ball {
  std::string image;
  double radius = 12;
  Substance substance{.density = 6.5, .friction = 1, .bounce = 0.1};
};

// How a barrel's force follows from the force of the shot.
struct ForceRule {
  double factor = 1;
  std::optional<Range> ownDraw;  // drawn at each shot, in place of the shot's force
};

// One ball of a shot. Points are in the gun's frame, the same on both sides: x from the pivot
// towards the muzzle, y towards the gun's underside.
struct Barrel {
  Ball ball;
  Vec2 start;
  std::optional<Vec2> flash;
  Time delay{};
  ForceRule force;
  Time trailFadePeriod = std::chrono::milliseconds{10};
  PropList alsoRaises;  // when this ball leaves
};

struct Gun {
  PropPicture body;  // its anchor is the pivot
  std::vector<Barrel> barrels;
  Vec2 launchOffset;          // of every barrel, in the field: it does not turn with the gun
  double untouchedAngle = 0;  // at which it fires until first aimed, though it is drawn level
};

// From the bottom up.
using Weapon = std::vector<Gun>;

}  // namespace kingfall
