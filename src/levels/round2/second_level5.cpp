#include "levels/round2/round2.h"

namespace kingfall::round2 {

Level level5() {
  Level level = quadVolleyLevel("second_level5");
  level.power = {.powerFactor = 7, .leverGain = 12};
  level.opponent = {.enemyForce = {1300, 1380}, .enemyAngle = {20, 30}};
  level.ending.victory.notice =
      levelUnlockedPanel("images3/level_11_unlocked.png", "images2/ok_button2.png");

  placeKing(level.home, -26, 47, 94);
  placeKing(level.enemy, 2228, 100);
  level.home.room = {"images2/room7.png", {256, 128}, {3, 40}};
  level.enemy.room = treeRoom({2221, 72});

  level.home.walls = {
      {greybrick, {179, 280}, across(6, -32), up(2)},      // chin
      {blackbrick, {195, 216}, across(5, -32), up(2)},     // teeth
      {greybrick, {179, 152}, across(9, -32)},             // upper jaw
      {greybrick, {163, 120}, across(10, -32)},            // floor
      {greybrick, {179, 88}, across(4, -32)},              // nose
      {greybrick, {195, -8}, across(4, -32)},              // brow
      {greybrick, {163, 56}, across(2, -32)},              // bridge of the nose
      {greybrick, {179, 24}, across(2, -32)},              // eye
      {greybrick, {179, -40}, across(10, -32)},            // roof
      {greybrick, {131, -72}, across(7, -32)},             // crown
      {greybrick, {-109, 88}, across(4, -32)},             // back of the skull, lowest row
      {greybrick, {-125, 56}, across(4, -32)},             // back of the skull
      {greybrick, {-135, 24}, across(4, -32)},             // back of the skull
      {greybrick, {-119, -8}, across(4, -32)},             // back of the skull, top row
      {darkbrownbrick, {35, 216}, across(2, -32), up(2)},  // behind the teeth
  };
  level.enemy.walls = {
      {greenbrick, {1999, 88}, across(2, 448), everyOtherUp(3)},   // flanks, fourth columns
      {greenbrick, {1967, 56}, across(2, 512), everyOtherUp(2)},   // flanks, fifth columns
      {greenbrick, {2031, 120}, across(2, 384), everyOtherUp(4)},  // flanks, third columns
      {greenbrick, {2063, 152}, across(2, 320), everyOtherUp(5)},  // flanks, second columns
      {greenbrick, {2095, 184}, across(2, 256), everyOtherUp(5)},  // flanks, innermost columns
      {greenbrick, {2319, 24}, across(4, -64)},                    // vault
      {greenbrick, {2319, -40}, across(4, -64)},                   // vault
      {greenbrick, {2351, -8}, across(5, -64)},            // vault, both ends doubling a flank cell
      {greenbrick, {2351, -72}, across(5, -64)},           // vault, both ends doubling a flank cell
      {greenbrick, {2319, -104}, across(4, -64)},          // vault
      {greenbrick, {2351, -136}, across(5, -64)},          // vault
      {brownbrick, {2351, 280}, across(9, -32)},           // foot of the pedestal
      {brownbrick, {2319, 152}, across(7, -32)},           // king's floor
      {brownbrick, {2319, 248}, across(7, -32)},           // step
      {brownbrick, {2287, 184}, across(5, -32), down(2)},  // stem
  };
  return level;
}

}  // namespace kingfall::round2
