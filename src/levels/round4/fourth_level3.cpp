#include "levels/round4/round4.h"

namespace kingfall::round4 {

Level level3() {
  Level level = doubleBarrelLevel("fourth_level3");

  level.home.walls = homeKeep({
      {greymetal, {135, 360}, up(9)},                   // front keep wall
      {greymetal, {-121, 360}, up(9)},                  // back keep wall
      {greymetal, {167, 280}, up(6)},                   // front buttress
      {greymetal, {-153, 280}, up(6)},                  // back buttress
      {greymetal, {199, 264}, across(2, -384), up(5)},  // hanging outer buttresses
      {greymetal, {-57, 72}, across(5, 32)},            // top row
      {greymetal, {-25, 40}, across(3, 32)},            // cap
  });
  level.enemy.walls = enemyKeep({
      {blackbrick, {2273, 104}, across(5, -32)},         // top row
      {blackbrick, {2017, 280}, across(2, -32), up(7)},  // front tower
      {blackbrick, {2401, 280}, across(2, 32), up(7)},   // back tower
  });
  return level;
}

}  // namespace kingfall::round4
