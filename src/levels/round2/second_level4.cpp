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

  level.home.walls = {
      {greybrick, {179, 280}, across(5, -32), up(2)},   // chin
      {blackbrick, {195, 216}, across(5, -32), up(2)},  // teeth
      {greybrick, {179, 152}, across(8, -32)},          // upper jaw
      {greybrick, {163, 120}, across(9, -32)},          // floor
      {greybrick, {179, 88}, across(3, -32)},           // nose
      {greybrick, {195, -8}, across(3, -32)},           // brow
      {greybrick, {163, 56}},                           // bridge of the nose
      {greybrick, {179, 24}},                           // eye
      {greybrick, {179, -40}, across(10, -32)},         // roof
      {greybrick, {131, -72}, across(7, -32)},          // crown
      {greybrick, {-45, 88}, across(4, -32)},           // back of the skull, lowest row
      {greybrick, {-61, 56}, across(4, -32)},           // back of the skull
      {greybrick, {-71, 24}, across(4, -32)},           // back of the skull
      {greybrick, {-55, -8}, across(4, -32)},           // back of the skull, top row
      {darkbrownbrick, {35, 216}, up(2)},               // behind the teeth
  };
  level.enemy.walls = {
      {greenbrick, {1999, 88}, across(2, 448), everyOtherUp(2)},   // flanks, fourth columns
      {greenbrick, {2031, 120}, across(2, 384), everyOtherUp(3)},  // flanks, third columns
      {greenbrick, {2063, 152}, across(2, 320), everyOtherUp(4)},  // flanks, second columns
      {greenbrick, {2095, 184}, across(2, 256), everyOtherUp(4)},  // flanks, innermost columns
      {greenbrick, {2319, 24}, across(4, -64)},                    // vault
      {greenbrick, {2351, -8}, across(5, -64)},            // vault, both ends doubling a flank cell
      {greenbrick, {2351, -72}, across(5, -64)},           // vault
      {greenbrick, {2319, -40}, across(4, -64)},           // vault
      {brownbrick, {2351, 280}, across(9, -32)},           // foot of the pedestal
      {brownbrick, {2319, 152}, across(7, -32)},           // king's floor
      {brownbrick, {2319, 248}, across(7, -32)},           // step
      {brownbrick, {2287, 184}, across(5, -32), down(2)},  // stem
  };
  return level;
}

}  // namespace kingfall::round2
