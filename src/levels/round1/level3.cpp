#include "levels/round1/round1.h"

namespace kingfall::round1 {

using namespace std::chrono_literals;

Level level3() {
  Level level = salvoLevel("level3", 2);
  level.power = {.powerFactor = 6.8, .leverGain = 12};
  level.opponent.enemyForce = {1350, 1370};
  level.enemy.raises.atParking.push_back(Prop::homeLever);
  level.ending.victory.bannerAt = 0ms;
  level.ending.defeat.bannerAt = 0ms;

  placeKing(level.home, -50, 175, 222);
  placeKing(level.enemy, 2292, 202, 222);
  level.home.room = room("images/room3.png", {320, 256}, {-45, 168});
  level.enemy.room = room("images/room4.png", {320, 256}, {2287, 168});

  level.home.walls = {
      {greybrick, {19, 88}, across(5, -32)},                 // roof
      {greybrick, {-13, 56}, across(2, -64)},                // battlements
      {greybrick, {115, 280}, across(11, -32), up(2)},       // base
      {darkbrownbrick, {179, 280}, up(6)},                   // front tower, middle
      {darkbrownbrick, {211, 280}, across(2, -64), up(7)},   // front tower, sides
      {darkbrownbrick, {-237, 280}, across(2, -64), up(7)},  // back tower, sides
      {darkbrownbrick, {-269, 280}, up(6)},                  // back tower, middle
      {darkbrownbrick, {-173, 216}, up(7)},                  // keep, outer back column
      {darkbrownbrick, {83, 216}, up(7)},                    // keep, outer front column
      {darkbrownbrick, {-141, 216}, up(6)},                  // keep, inner back column
      {darkbrownbrick, {51, 216}, up(6)},                    // keep, inner front column
  };
  level.enemy.walls = {
      {redbrick, {2351, 88}, across(5, -32)},            // roof
      {redbrick, {2351, 56}, across(3, -64)},            // battlements
      {redbrick, {2479, 280}, across(13, -32), up(2)},   // base
      {blackbrick, {2063, 280}, across(2, -64), up(6)},  // front tower, sides
      {blackbrick, {2575, 280}, across(2, -64), up(6)},  // back tower, sides
      {blackbrick, {2543, 280}, up(7)},                  // back tower, middle
      {blackbrick, {2031, 280}, up(7)},                  // front tower, middle
      {blackbrick, {2159, 216}, up(6)},                  // keep, outer front column
      {blackbrick, {2415, 216}, up(6)},                  // keep, outer back column
      {blackbrick, {2191, 216}, up(5)},                  // keep, inner front column
      {blackbrick, {2383, 216}, up(5)},                  // keep, inner back column
  };
  return level;
}

}  // namespace kingfall::round1
