#include "levels/round1/round1.h"

namespace kingfall::round1 {

using namespace std::chrono_literals;

Level level5() {
  Level level = salvoLevel("level5", 3);
  level.opening.titleFadeStep = 75ms;
  level.power = {.powerFactor = 7, .leverGain = 12};
  level.opponent.enemyForce = {1350, 1410};
  level.opponent.rerollAtFire = {.force = {1350, 1460}, .angle = {20, 32}};
  level.ending.victory.notice =
      levelUnlockedPanel("images3/level_6_unlocked.png", "images/ok_button.png");
  shortenValleyFloor(level.field);

  level.home.weapon[0].launchOffset = {-10, 7};
  level.home.weapon[0].barrels[2].alsoRaises = {Prop::homeLever};
  level.enemy.weapon[0].launchOffset = {};
  level.enemy.shot.trailFadeAt = 1050ms;
  for (const Side side : bothSides) {
    std::vector<Barrel>& barrels = level.army(side).weapon[0].barrels;
    barrels[1].trailFadePeriod = 12ms;
    barrels[2].trailFadePeriod = 15ms;
  }

  placeKing(level.home, -82, 175, 222);
  placeKing(level.enemy, 2324, 175, 222);
  level.home.room = room("images/room5.png", {448, 256}, {-77, 168});
  level.enemy.room = room("images/room4.png", {320, 256}, {2319, 168});

  level.home.walls = {
      {greybrick, {19, 88}, across(7, -32), up(2)},          // roof
      {greybrick, {19, 24}, across(4, -64)},                 // battlements
      {greybrick, {19, 280}, across(7, -32), up(2)},         // base
      {greybrick, {147, 280}, across(2, -32), up(5)},        // front wall
      {greybrick, {147, 56}, across(2, -32)},                // lintel of the front window
      {darkbrownbrick, {211, 280}, across(2, -32), up(9)},   // front tower
      {darkbrownbrick, {-333, 280}, across(2, -32), up(9)},  // back tower
      {greybrick, {-269, 280}, across(2, -32), up(5)},       // back wall
      {greybrick, {-269, 56}, across(2, -32)},               // lintel of the back window
      {darkbrownbrick, {-205, 280}, across(2, -32), up(9)},  // inner back tower
      {darkbrownbrick, {83, 280}, across(2, -32), up(9)},    // inner front tower
  };
  level.enemy.walls = {
      {redbrick, {2383, 88}, across(5, -32), up(2)},        // roof
      {redbrick, {2351, 24}, across(3, -32)},               // crest
      {redbrick, {2319, -8}},                               // top of the crest
      {redbrick, {2511, 280}, across(13, -32), up(2)},      // base
      {blackbrick, {2095, 280}, across(2, -64), up(7)},     // front tower, sides
      {blackbrick, {2607, 280}, across(2, -64), up(7)},     // back tower, sides
      {blackbrick, {2575, 280}, up(5)},                     // back tower, middle
      {blackbrick, {2063, 280}, up(5)},                     // front tower, middle
      {redbrick, {2639, 88}, steps(3, {-32, -32}), up(2)},  // back gable, right slope
      {redbrick, {2543, 56}, steps(2, {-32, 32}), up(2)},   // back gable, left slope
      {redbrick, {2127, 88}, steps(3, {-32, -32}), up(2)},  // front gable, right slope
      {redbrick, {2031, 56}, steps(2, {-32, 32}), up(2)},   // front gable, left slope
      {blackbrick, {2159, 216}, across(2, 64), up(7)},      // inner front tower, sides
      {blackbrick, {2415, 216}, across(2, 64), up(7)},      // inner back tower, sides
      {blackbrick, {2191, 216}, up(8)},                     // inner front tower, middle
      {blackbrick, {2447, 216}, up(8)},                     // inner back tower, middle
  };
  return level;
}

}  // namespace kingfall::round1
