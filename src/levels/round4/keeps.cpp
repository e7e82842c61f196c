#include "levels/round4/round4.h"

namespace kingfall::round4 {

std::vector<Wall> homeKeep(const std::vector<Wall>& outworks) {
  std::vector<Wall> walls{
      {greenmetal, {-89, 360}, across(7, 32)},  // floor
      {greenmetal, {-25, 328}, across(3, 32)},  // dais
      {greymetal, {-89, 200}, across(7, 32)},   // ceiling
      {greymetal, {7, 168}},                    // roof, first row, middle
      {greymetal, {-89, 136}, across(4, 64)},   // roof, second row, rafters
      {greymetal, {-57, 104}, across(2, 128)},  // roof, third row, inner pair
      {greymetal, {-89, 104}, across(2, 192)},  // roof, third row, ends
      {greenmetal, {-25, 104}, across(3, 32)},  // roof, third row, middle
      {greenmetal, {-57, 136}, across(3, 64)},  // roof, second row, between the rafters
      {greenmetal, {-89, 168}, across(3, 32)},  // roof, first row, back
      {greenmetal, {39, 168}, across(3, 32)},   // roof, first row, front
  };
  walls.insert(walls.end(), outworks.begin(), outworks.end());
  return walls;
}

std::vector<Wall> enemyKeep(const std::vector<Wall>& outworks) {
  std::vector<Wall> walls{
      {redbrick, {2305, 200}, across(7, -32)},    // ceiling
      {redbrick, {2273, 168}, across(5, -32)},    // roof, first row, middle
      {blackbrick, {2305, 168}},                  // roof, first row, back end
      {blackbrick, {2113, 168}},                  // roof, first row, front end
      {blackbrick, {2145, 136}, across(2, -32)},  // roof, second row, front
      {blackbrick, {2305, 136}, across(2, -32)},  // roof, second row, back
      {redbrick, {2241, 136}, across(3, -32)},    // roof, second row, middle
      {redbrick, {2305, 360}, across(7, -32)},    // floor
      {redbrick, {2241, 328}, across(3, -32)},    // dais
      {blackbrick, {2081, 360}, up(7)},           // front keep wall
      {blackbrick, {2337, 360}, up(7)},           // back keep wall
      {blackbrick, {2049, 280}, up(6)},           // front buttress
      {blackbrick, {2369, 280}, up(6)},           // back buttress
  };
  walls.insert(walls.end(), outworks.begin(), outworks.end());
  return walls;
}

}  // namespace kingfall::round4
