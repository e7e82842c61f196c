/*
 * Sets up the first level: starts from firstCannonLevel, adds the intro pages, sets the forces,
 * and gives both sides their king, room and walls.
 */
#include "levels/round1/round1.h"

namespace kingfall::round1 {

Level level1() {
  Level level = firstCannonLevel("level1");
  level.opening.introPages = introPages("images/");
  level.power = {.powerFactor = 6.5, .leverGain = 12};
  level.opponent.enemyForce = {1300, 1380};
  level.opponent.enemyAngle = {22, 32};
  // Both ranges lie a little below the two above.
  level.opponent.rerollAtFire = {.force = {1290, 1340}, .angle = {21, 31}};

  placeKing(level.home, 38, 175, 222);
  placeKing(level.enemy, 2180, 202, 222);
  level.home.room = room("images/room.png", {256, 192}, {35, 184});
  level.enemy.room = room("images/room2.png", {256, 192}, {2175, 184});

  // The base runs left from 179 to 179 - 9 * 32 = -109 in two rows, at 280 and 248, so the inner
  // towers start on top of it, at 216.
  level.home.walls = {
      {greybrick.withInnerSize(30), {179, 280}, across(10, -32), up(2)},  // base
      {darkbrownbrick, {211, 280}, up(4)},                                // front tower
      {darkbrownbrick, {-141, 280}, up(4)},                               // back tower
      {greybrick, {83, 120}, across(4, -32)},                             // roof
      {darkbrownbrick, {-45, 216}, across(2, 160), up(5)},                // inner towers
  };
  // Here the base ends at 2031, and the towers at 1999 and 2351 stand one brick beyond either end.
  level.enemy.walls = {
      {redbrick, {2223, 120}, across(4, -32)},           // roof
      {redbrick, {2319, 280}, across(10, -32), up(2)},   // base
      {blackbrick, {1999, 280}, up(3)},                  // front tower
      {blackbrick, {2351, 280}, up(3)},                  // back tower
      {blackbrick, {2095, 216}, across(2, 160), up(5)},  // inner towers
  };
  return level;
}

}  // namespace kingfall::round1
