#include "levels/round2/round2.h"

namespace kingfall::round2 {

Level level2() {
  Level level = twinVolleyLevel("second_level2");
  level.power = {.powerFactor = 6.6, .leverGain = 12.4};
  level.opponent = {.enemyForce = {1300, 1360}, .enemyAngle = {18, 25}};
  level.opening.atPanEnd = Opening::Early::pauseButton;

  placeKing(level.home, 38, 175, 222);
  placeKing(level.enemy, 2228, 196);
  level.home.room = skullRoom({51, 168});
  level.enemy.room = treeRoom({2221, 168});

  level.home.walls = {
      {greybrick, {179, 216}, across(3, -32)},  // nose
      {greybrick, {163, 120}, across(2, -32)},  // brow
      {greybrick, {163, 184}},                  // bridge of the nose
      {greybrick, {179, 152}},                  // eye
      {greybrick, {147, 88}, across(9, -32)},   // roof
      {greybrick, {131, 56}, across(7, -32)},   // crown
      {greybrick, {-45, 216}, across(4, -32)},  // back of the skull, lowest row
      {greybrick, {-61, 184}, across(4, -32)},  // back of the skull
      {greybrick, {-71, 152}, across(4, -32)},  // back of the skull
      {greybrick, {-55, 120}, across(4, -32)},  // back of the skull, top row
      {greybrick, {179, 280}, across(8, -32)},  // upper jaw
      {greybrick, {163, 248}, across(9, -32)},  // floor
  };
  level.enemy.walls = {
      {greenbrick, {2031, 152}, across(2, 384), everyOtherUp(2)},  // flanks, third columns
      {greenbrick, {2063, 184}, across(2, 320), everyOtherUp(3)},  // flanks, second columns
      {greenbrick, {2095, 216}, across(2, 256), everyOtherUp(3)},  // flanks, innermost columns
      {greenbrick, {2319, 120}, across(4, -64)},                   // vault
      {greenbrick, {2287, 88}, across(3, -64)},                    // vault
      {greenbrick, {2319, 56}, across(4, -64)},                    // vault
      {greenbrick, {2351, 24}, across(5, -64)},                    // vault
      {brownbrick, {2351, 280}, across(9, -32)},                   // base
      {brownbrick, {2319, 248}, across(6, -32)},  // king's floor, one short: leaves a passage
  };
  return level;
}

}  // namespace kingfall::round2
