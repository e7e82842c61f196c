#include "levels/round4/round4.h"

namespace kingfall::round4 {

Level level2() {
  Level level = tankLevel("fourth_level2");

  level.home.walls = homeKeep({
      {greymetal, {135, 360}, up(9)},                   // front keep wall
      {greymetal, {-121, 360}, up(9)},                  // back keep wall
      {greymetal, {167, 280}, up(5)},                   // front buttress
      {greymetal, {-153, 280}, up(5)},                  // back buttress
      {greymetal, {199, 280}, across(2, -384), up(4)},  // outer buttresses
      {greymetal, {-57, 72}, across(5, 32)},            // top row
  });
  level.enemy.walls = enemyKeep({
      {blackbrick, {2273, 104}, across(5, -32)},  // top row
      {blackbrick, {2017, 280}, up(7)},           // front tower
      {blackbrick, {2401, 280}, up(7)},           // back tower
  });
  return level;
}

}  // namespace kingfall::round4
