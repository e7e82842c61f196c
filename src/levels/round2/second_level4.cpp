#include "levels/round2/round2.h"

namespace kingfall::round2 {

Level level4() {
  Level level = tripleVolleyLevel("second_level4");
  level.power = {.powerFactor = 6.8, .leverGain = 13.2};
  level.opponent = {.enemyForce = {1400, 1420}, .enemyAngle = {20, 28}};

  placeKing(level.home, 38, 47, 94);
  placeKing(level.enemy, 2228, 100);
  level.home.room = skullRoom({51, 40});
  level.enemy.room = treeRoom({2221, 72});

  level.home.walls = skull({.extraDepth = 0});
  level.enemy.walls = tree({
      {greenbrick, {1999, 88}, across(2, 448), everyOtherUp(2)},   // flanks, fourth columns
      {greenbrick, {2031, 120}, across(2, 384), everyOtherUp(3)},  // flanks, third columns
      {greenbrick, {2063, 152}, across(2, 320), everyOtherUp(4)},  // flanks, second columns
      {greenbrick, {2095, 184}, across(2, 256), everyOtherUp(4)},  // flanks, innermost columns
      {greenbrick, {2319, 24}, across(4, -64)},                    // vault
      {greenbrick, {2351, -8}, across(5, -64)},   // vault, both ends doubling a flank cell
      {greenbrick, {2351, -72}, across(5, -64)},  // vault
      {greenbrick, {2319, -40}, across(4, -64)},  // vault
  });
  return level;
}

}  // namespace kingfall::round2
