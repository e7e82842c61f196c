#include "levels/round2/round2.h"

namespace kingfall::round2 {

Level level1() {
  Level level = twinVolleyLevel("second_level1");
  level.power = {.powerFactor = 6.5, .leverGain = 12};
  level.opponent = {.enemyForce = {1300, 1350}, .enemyAngle = {18, 25}};
  level.opening.introPages = introPages("images2/", {303, 75});

  placeKing(level.home, 38, 239, 286);
  placeKing(level.enemy, 2228, 260);
  level.home.room = skullRoom({51, 232});
  level.enemy.room = treeRoom({2221, 232});

  level.home.walls = {
      {greybrick, {179, 280}, across(3, -32)},  // nose
      {greybrick, {163, 184}, across(2, -32)},  // brow
      {greybrick, {163, 248}},                  // bridge of the nose
      {greybrick, {179, 216}},                  // eye
      {greybrick, {147, 152}, across(9, -32)},  // roof
      {greybrick, {131, 120}, across(7, -32)},  // crown
      {greybrick, {-45, 280}, across(4, -32)},  // back of the skull, lowest row
      {greybrick, {-61, 248}, across(4, -32)},  // back of the skull
      {greybrick, {-71, 216}, across(4, -32)},  // back of the skull
      {greybrick, {-55, 184}, across(4, -32)},  // back of the skull, top row
  };
  level.enemy.walls = {
      {greenbrick, {2063, 248}, across(2, 320), everyOtherUp(2)},  // flanks, second columns
      {greenbrick, {2095, 280}, across(2, 256), everyOtherUp(2)},  // flanks, innermost columns
      {greenbrick, {2319, 184}, across(4, -64)},                   // vault
      {greenbrick, {2351, 152}, across(5, -64)},                   // vault
      {greenbrick, {2319, 120}, across(4, -64)},                   // vault
  };
  return level;
}

}  // namespace kingfall::round2
