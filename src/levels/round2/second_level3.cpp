#include "levels/round2/round2.h"

namespace kingfall::round2 {

using namespace std::chrono_literals;

Level level3() {
  Level level = tripleVolleyLevel("second_level3");
  level.power = {.powerFactor = 6.7, .leverGain = 12.8};
  level.opponent = {.enemyForce = {1300, 1370}, .enemyAngle = {20, 29}};
  level.home.shot.cameraAtEnd = {Following::stops, Following::stops};
  level.enemy.shot.cameraAtEnd = {Following::goesOn, Following::goesOn};
  level.ending.defeat.cryAt = 10ms;
  level.ending.defeat.tuneAt = 510ms;
  level.ending.defeat.pointsAt = 1510ms;
  level.ending.defeat.panelAt = 1510ms;

  placeKing(level.home, 38, 111, 157);
  placeKing(level.enemy, 2228, 132);
  level.home.room = skullRoom({51, 104});
  level.enemy.room = treeRoom({2221, 104});

  level.home.walls = {
      {greybrick, {179, 152}, across(3, -32)},          // nose
      {greybrick, {163, 56}, across(2, -32)},           // brow
      {greybrick, {163, 120}},                          // bridge of the nose
      {greybrick, {179, 88}},                           // eye
      {greybrick, {147, 24}, across(9, -32)},           // roof
      {greybrick, {131, -8}, across(7, -32)},           // crown
      {greybrick, {-45, 152}, across(4, -32)},          // back of the skull, lowest row
      {greybrick, {-61, 120}, across(4, -32)},          // back of the skull
      {greybrick, {-71, 88}, across(4, -32)},           // back of the skull
      {greybrick, {-55, 56}, across(4, -32)},           // back of the skull, top row
      {greybrick, {179, 216}, across(8, -32)},          // upper jaw
      {greybrick, {163, 184}, across(9, -32)},          // floor
      {blackbrick, {163, 280}, across(5, -32), up(2)},  // teeth
  };
  level.enemy.walls = {
      {greenbrick, {2031, 152}, across(2, 384), everyOtherUp(2)},  // flanks, third columns
      {greenbrick, {2063, 184}, across(2, 320), everyOtherUp(3)},  // flanks, second columns
      {greenbrick, {2095, 152}, across(2, 256), everyOtherUp(2)},  // flanks, innermost columns
      {greenbrick, {2319, 56}, across(4, -64)},                    // vault
      {greenbrick, {2351, 24}, across(5, -64)},                    // vault
      {greenbrick, {2319, -8}, across(4, -64)},                    // vault
      {brownbrick, {2351, 280}, across(9, -32)},                   // foot of the pedestal
      {brownbrick, {2319, 184}, across(7, -32)},                   // king's floor
      {brownbrick, {2287, 248}, across(5, -32), up(2)},            // stem
  };
  return level;
}

}  // namespace kingfall::round2
