#include "levels/round3/round3.h"

namespace kingfall::round3 {

using namespace std::chrono_literals;

Level level3() {
  Level level = tripleStackLevel("third_level3");
  level.field.parallax.from = 100ms;

  placeCab(level.home, -250);
  placeKing(level.enemy, 2447, 106, 126);

  level.home.walls = {
      {redmetal30, {115, 88}},                  // headlamp
      {redmetal30, {-77, 88}, across(2, -32)},  // box on the boiler
      {smallWheel, {19, 248}},                  // front wheels
      {smallWheel, {-45, 248}},
      {smallWheel, {-109, 248}},
      {backWheel, {-429, 216}},  // back wheels
      {backWheel, {-333, 216}},
      {backWheel, {-237, 216}},
      {enemybrick30, {35, 88}, across(2, -32), up(2)},  // chimney
      {enemybrick30, {51, 24}, across(3, -32)},         // chimney cap
      {redmetal, {179, 280}},                           // front steps
      {redmetal30, {147, 280}, up(2)},
      {redmetal, {116, 280}, up(3)},
      {enemybrick, {83, 120}, across(2, -32), down(3)},    // boiler, front
      {copperbrick, {19, 120}, down(3)},                   // boiler ring
      {enemybrick, {-13, 120}, across(2, -32), down(3)},   // boiler, middle
      {copperbrick, {-77, 120}, down(3)},                  // boiler ring
      {enemybrick, {-109, 120}, across(2, -32), down(3)},  // boiler, rear
      {copperbrick, {83, 216}, across(8, -32)},            // running board
      {redmetal, {-173, 184}, up(5)},                      // cab, front wall
      {redmetal, {-333, 152}, across(2, -32), up(2)},      // block behind the cab
      {redmetal, {-205, 184}, across(9, -32)},             // cab floor
      {redmetal, {-141, 24}, across(8, -32)},              // cab roof
  };
  level.enemy.walls = steamship({});
  return level;
}

}  // namespace kingfall::round3
