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

  level.home.walls = {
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
      {greenmetal, {-89, 360}, across(7, 32)},          // floor
      {greenmetal, {-25, 328}, across(3, 32)},          // dais
      {greymetal, {-89, 200}, across(7, 32)},           // ceiling
      {greymetal, {7, 168}},                            // roof, first row, middle
      {greymetal, {-89, 136}, across(4, 64)},           // roof, second row, rafters
      {greymetal, {-57, 104}, across(2, 128)},          // roof, third row, inner pair
      {greymetal, {-89, 104}, across(2, 192)},          // roof, third row, ends
      {greymetal, {-89, 72}, across(7, 32)},            // top row
      {greymetal, {-57, 40}, across(5, 32)},            // cap
      {greenmetal, {-25, 104}, across(3, 32)},          // roof, third row, middle
      {greenmetal, {-57, 136}, across(3, 64)},          // roof, second row, between the rafters
      {greenmetal, {-89, 168}, across(3, 32)},          // roof, first row, back
      {greenmetal, {39, 168}, across(3, 32)},           // roof, first row, front
  };
  level.enemy.walls = {
      {redbrick, {2305, 200}, across(7, -32)},           // ceiling
      {redbrick, {2273, 168}, across(5, -32)},           // roof, first row, middle
      {blackbrick, {2305, 168}},                         // roof, first row, back end
      {blackbrick, {2113, 168}},                         // roof, first row, front end
      {blackbrick, {2145, 136}, across(2, -32)},         // roof, second row, front
      {blackbrick, {2305, 136}, across(2, -32)},         // roof, second row, back
      {blackbrick, {2273, 104}, across(5, -32), up(3)},  // top block
      {redbrick, {2241, 136}, across(3, -32)},           // roof, second row, middle
      {redbrick, {2305, 360}, across(7, -32)},           // floor
      {redbrick, {2241, 328}, across(3, -32)},           // dais
      {blackbrick, {2081, 360}, up(7)},                  // front keep wall
      {blackbrick, {2337, 360}, up(7)},                  // back keep wall
      {blackbrick, {2017, 280}, across(2, -32), up(7)},  // front tower
      {blackbrick, {2401, 280}, across(2, 32), up(7)},   // back tower
      {blackbrick, {1953, 152}, up(3)},                  // front steps, inner
      {blackbrick, {1921, 120}, up(2)},                  // front steps, middle
      {blackbrick, {1889, 88}},                          // front steps, outer
      {blackbrick, {2465, 152}, up(3)},                  // back steps, inner
      {blackbrick, {2497, 120}, up(2)},                  // back steps, middle
      {blackbrick, {2529, 88}},                          // back steps, outer
      {blackbrick, {2049, 280}, up(6)},                  // front buttress
      {blackbrick, {2369, 280}, up(6)},                  // back buttress
  };
  return level;
}

}  // namespace kingfall::round4
