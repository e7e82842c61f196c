#pragma once

#include <optional>
#include <string>
#include <vector>

#include "battle/side.h"
#include "platform/core/image.h"
#include "platform/process/clock.h"

namespace kingfall {

struct Clouds {
  std::string folder;
  double slowSpeed = 0.3;  // units a frame
  double fastSpeed = 0.5;
  double cloudWrap = 3680;  // the x at which a cloud comes back once it has drifted off
};

// The two backdrops behind the castles move by a fifth of the camera's travel.
struct Parallax {
  // When they stand still again after a shot.
  enum class Rest { atEnemyTurnEnd, onArrivalHome, onEveryArrival, never };

  double origin = 380;  // the x of the home guns
  Time from{};          // when they start to move, after the entry
  Rest rest = Rest::onArrivalHome;
};

// The landscape of a battle.
struct Field {
  // From back to front.
  Picture upperSky;
  Picture sky;
  Picture haze;
  PerSide<Picture> outerMountains;
  Picture farMountains;
  Picture nearMountains;
  Picture backdrop;  // behind the home castle; mirrored, behind the enemy's
  Parallax parallax;
  Clouds clouds;

  // Solid.
  PerSide<Picture> trees;
  PerSide<Picture> endBlock;
  PerSide<Picture> ground;
  std::vector<Picture> furtherGrounds;
  Picture valleyFloor;                 // its height follows the screen's
  std::optional<double> valleyFloorX;  // else it is centred on the screen at rest

  PerSide<std::vector<Picture>> tufts;
  std::vector<Picture> grass;
};

}  // namespace kingfall
