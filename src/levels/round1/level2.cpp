#include "levels/round1/round1.h"

namespace kingfall::round1 {

Level level2() {
  Level level = cannonLevel("level2");
  level.power = {.powerFactor = 6.6, .leverGain = 12};
  level.opponent.enemyForce = {1300, 1420};
  level.enemy.shot.consoleLine = "ENEMY FIRED";
  level.field.grass = grassStrips("images/", {-55, -765, -1465}, {2300, 3000, 3700});

  placeKing(level.home, -34, 175, 222);
  placeKing(level.enemy, 2276, 202, 222);
  level.home.room = room("images/room.png", {256, 192}, {-29, 184});
  level.enemy.room = room("images/room2.png", {256, 192}, {2271, 184});

  level.home.walls = {
      {greybrick, {19, 120}, across(4, -32)},                // roof
      {greybrick, {147, 280}, across(12, -32), up(2)},       // base
      {darkbrownbrick, {211, 280}, up(5)},                   // front tower, outer column
      {darkbrownbrick, {179, 280}, up(4)},                   // front tower, inner column
      {darkbrownbrick, {-269, 280}, up(5)},                  // back tower, outer column
      {darkbrownbrick, {-237, 280}, up(4)},                  // back tower, inner column
      {darkbrownbrick, {-109, 216}, across(2, -32), up(6)},  // inner back tower
      {darkbrownbrick, {83, 216}, across(2, -32), up(6)},    // inner front tower
  };
  level.enemy.walls = {
      {redbrick, {2319, 120}, across(4, -32)},           // roof
      {redbrick, {2447, 280}, across(12, -32), up(2)},   // base
      {blackbrick, {2063, 280}, across(2, -32), up(4)},  // front tower
      {blackbrick, {2511, 280}, across(2, -32), up(4)},  // back tower
      {blackbrick, {2063, 152}, across(2, 416)},         // their tops
      {blackbrick, {2191, 216}, across(2, -32), up(5)},  // inner front tower
      {blackbrick, {2383, 216}, across(2, -32), up(5)},  // inner back tower
  };
  return level;
}

}  // namespace kingfall::round1
