#include "levels/round4/round4.h"

namespace kingfall::round4 {

Level level4() {
  Level level = doubleBarrelLevel("fourth_level4");

  level.home.walls = homeKeep({
      {greymetal, {135, 360}, up(9)},                   // front keep wall
      {greymetal, {-121, 360}, up(9)},                  // back keep wall
      {greymetal, {167, 280}, up(6)},                   // front buttress
      {greymetal, {-153, 280}, up(6)},                  // back buttress
      {greymetal, {199, 264}, across(2, -384), up(5)},  // hanging outer buttresses
      {greymetal, {231, 168}, across(4, 32), up(2)},    // front ledge
      {greymetal, {-313, 168}, across(4, 32), up(2)},   // back ledge
      {greymetal, {-57, 72}, across(5, 32)},            // top row
      {greymetal, {-25, 40}, across(3, 32)},            // cap
  });
  level.enemy.walls = enemyKeep({
      {blackbrick, {2305, 104}, across(7, -32)},         // top row
      {blackbrick, {2017, 280}, across(2, -32), up(7)},  // front tower
      {blackbrick, {2401, 280}, across(2, 32), up(7)},   // back tower
      {blackbrick, {1953, 152}, up(3)},                  // front steps, inner
      {blackbrick, {1921, 152}, up(2)},                  // front steps, middle
      {blackbrick, {1889, 152}},                         // front steps, outer
      {blackbrick, {2465, 152}, up(3)},                  // back steps, inner
      {blackbrick, {2497, 152}, up(2)},                  // back steps, middle
      {blackbrick, {2529, 152}},                         // back steps, outer
  });
  return level;
}

}  // namespace kingfall::round4
