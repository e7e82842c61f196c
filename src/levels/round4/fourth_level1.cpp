#include "levels/round4/round4.h"

namespace kingfall::round4 {

Level level1() {
  Level level = tankLevel("fourth_level1");
  level.opening.introPages = introPages("images4/");
  level.home.tank.value().rearmost = 270;
  level.enemy.tank.value().rearmost = 1943;

  level.home.walls = homeKeep({
      {greymetal, {135, 360}, up(8)},         // front keep wall
      {greymetal, {-121, 360}, up(8)},        // back keep wall
      {greymetal, {167, 280}, up(5)},         // front buttress
      {greymetal, {-153, 280}, up(5)},        // back buttress
      {greymetal, {-57, 72}, across(5, 32)},  // top row
  });
  level.enemy.walls = enemyKeep({
      {blackbrick, {2273, 104}, across(5, -32)},  // top row
  });
  return level;
}

}  // namespace kingfall::round4
