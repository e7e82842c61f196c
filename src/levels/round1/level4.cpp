#include "levels/round1/round1.h"

namespace kingfall::round1 {

using namespace std::chrono_literals;

Level level4() {
  Level level = salvoLevel("level4", 2);
  level.opening.titleFadeStep = 75ms;
  level.power = {.powerFactor = 6.8, .leverGain = 12};
  level.opponent.enemyForce = {1350, 1410};
  level.enemy.raises.atParking.push_back(Prop::homeLever);
  doubleFirstGrassStrip(level.field);
  shortenValleyFloor(level.field);

  placeKing(level.home, -82, 175, 222);
  placeKing(level.enemy, 2292, 202, 222);
  level.home.room = room("images/room5.png", {448, 256}, {-77, 168});
  level.enemy.room = room("images/room4.png", {320, 256}, {2287, 168});

  level.home.walls = {
      {greybrick, {19, 88}, across(7, -32), up(2)},          // roof
      {greybrick, {19, 24}, across(4, -64)},                 // battlements
      {greybrick, {115, 280}, across(13, -32), up(2)},       // base
      {greybrick, {179, 280}, across(2, -512), up(6)},       // outer towers, middles
      {greybrick, {179, 56}, across(2, -512)},               // lintels of their windows
      {darkbrownbrick, {211, 280}, across(2, -64), up(9)},   // front tower, sides
      {darkbrownbrick, {-301, 280}, across(2, -64), up(9)},  // back tower, sides
      {darkbrownbrick, {-205, 216}, across(2, 256), up(6)},  // keep, inner columns
      {darkbrownbrick, {-237, 216}, across(2, 320), up(7)},  // keep, outer columns
  };
  level.enemy.walls = {
      {redbrick, {2351, 88}, across(5, -32), up(2)},         // roof
      {redbrick, {2351, 24}, across(3, -64)},                // battlements
      {redbrick, {2447, 280}, across(11, -32), up(2)},       // base
      {blackbrick, {2095, 280}, across(2, -64), up(6)},      // front tower, sides
      {blackbrick, {2543, 280}, across(2, -64), up(6)},      // back tower, sides
      {blackbrick, {2063, 280}, across(2, 448), up(4)},      // their middles
      {redbrick, {2575, 120}, steps(3, {-32, -32}), up(2)},  // back gable, right slope
      {redbrick, {2479, 88}, steps(2, {-32, 32}), up(2)},    // back gable, left slope
      {redbrick, {2127, 120}, steps(3, {-32, -32}), up(2)},  // front gable, right slope
      {redbrick, {2031, 88}, steps(2, {-32, 32}), up(2)},    // front gable, left slope
      {blackbrick, {2159, 216}, across(2, 256), up(7)},      // keep, outer columns
      {blackbrick, {2191, 216}, across(2, 192), up(6)},      // keep, inner columns
  };
  return level;
}

}  // namespace kingfall::round1
