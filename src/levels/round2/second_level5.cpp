#include "levels/round2/round2.h"

namespace kingfall::round2 {

using namespace std::chrono_literals;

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

  level.home.walls = skull({.extraDepth = 1});  // a cell deeper than level 9's
  level.enemy.walls = tree({
      // a fifth pair of columns, and the vault two rows higher
      {greenbrick, {1999, 88}, across(2, 448), everyOtherUp(3)},   // flanks, fourth columns
      {greenbrick, {1967, 56}, across(2, 512), everyOtherUp(2)},   // flanks, fifth columns
      {greenbrick, {2031, 120}, across(2, 384), everyOtherUp(4)},  // flanks, third columns
      {greenbrick, {2063, 152}, across(2, 320), everyOtherUp(5)},  // flanks, second columns
      {greenbrick, {2095, 184}, across(2, 256), everyOtherUp(5)},  // flanks, innermost columns
      {greenbrick, {2319, 24}, across(4, -64)},                    // vault
      {greenbrick, {2319, -40}, across(4, -64)},                   // vault
      {greenbrick, {2351, -8}, across(5, -64)},    // vault, both ends doubling a flank cell
      {greenbrick, {2351, -72}, across(5, -64)},   // vault, both ends doubling a flank cell
      {greenbrick, {2319, -104}, across(4, -64)},  // vault
      {greenbrick, {2351, -136}, across(5, -64)},  // vault
  });
  return level;
}

}  // namespace kingfall::round2
