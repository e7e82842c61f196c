#include "levels/round4/round4.h"

namespace kingfall::round4 {

Level level5() {
  Level level = turretLevel("fourth_level5");
  level.enemy.king.at.x = 2212;
  level.field.tufts.home[0].at.y = 284;
  level.field.tufts.enemy[0].at.y = 286;
  level.field.grass = grassStrips("images4/", {-615, -1465}, {3000, 3700});
  // Here the tufts start behind the fortresses.
  std::erase(level.drawingOrder, Prop::castles);
  level.drawingOrder.insert(level.drawingOrder.end() - 1, Prop::castles);

  level.ending.victory.notice = {
      .frame = panelFrame("images4/"),
      .pictures = {{.path = "images4/level20msg_vask.png", .size = {300, 168}}},
      .ok = okButton("images4/ok_button.png", 0.8)};
  level.ending.victory.cameraAfterNotice = Following::goesOn;
  level.diagnosis = Diagnosis::newBest;

  level.home.walls = homeKeep({
      {greymetal, {135, 360}, up(9)},                   // front keep wall
      {greymetal, {-121, 360}, up(9)},                  // back keep wall
      {greymetal, {167, 280}, up(6)},                   // front buttress
      {greymetal, {-153, 280}, up(6)},                  // back buttress
      {greymetal, {199, 264}, across(2, -384), up(5)},  // hanging outer buttresses
      {greymetal, {231, 136}},                          // front corbel
      {greymetal, {199, 104}, across(5, 32)},           // front lower overhang
      {greymetal, {215, 72}, across(6, 32)},            // front upper overhang
      {greymetal, {-313, 104}, across(5, 32)},          // back lower overhang
      {greymetal, {-361, 72}, across(6, 32)},           // back upper overhang
      {greymetal, {-217, 136}},                         // back corbel
      {greymetal, {-89, 72}, across(7, 32)},            // top row
      {greymetal, {-57, 40}, across(5, 32)},            // cap
  });
  level.enemy.walls = enemyKeep({
      {blackbrick, {2273, 104}, across(5, -32), up(3)},  // top block
      {blackbrick, {2017, 280}, across(2, -32), up(7)},  // front tower
      {blackbrick, {2401, 280}, across(2, 32), up(7)},   // back tower
      {blackbrick, {1953, 152}, up(3)},                  // front steps, inner
      {blackbrick, {1921, 120}, up(2)},                  // front steps, middle
      {blackbrick, {1889, 88}},                          // front steps, outer
      {blackbrick, {2465, 152}, up(3)},                  // back steps, inner
      {blackbrick, {2497, 120}, up(2)},                  // back steps, middle
      {blackbrick, {2529, 88}},                          // back steps, outer
  });
  return level;
}

}  // namespace kingfall::round4
