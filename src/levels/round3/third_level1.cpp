#include "levels/round3/round3.h"

namespace kingfall::round3 {

using namespace std::chrono_literals;

Level level1() {
  Level level = twinStackLevel("third_level1");
  level.opening.introPages = introPages("images3/");
  level.field.parallax.from = 100ms;
  level.power = {.powerFactor = 8, .leverGain = 11.5};
  level.opponent.enemyForce = {1300, 1420};

  placeCab(level.home, -122);
  placeKing(level.enemy, 2351, 138, 158);

  level.home.walls = {
      {redmetal30, {179, 88}},                 // headlamp
      {redmetal30, {51, 88}, across(2, -32)},  // box on the boiler
      {smallWheel, {83, 248}},                 // front wheels
      {smallWheel, {19, 248}},
      {backWheel, {-237, 216}},  // back wheels
      {backWheel, {-141, 216}},
      {enemybrick30, {99, 88}, up(2)},                    // chimney
      {redmetal30, {211, 280}},                           // front buffer
      {redmetal, {180, 280}, up(2)},                      // buffer beam
      {enemybrick, {147, 120}, across(2, -32), down(3)},  // boiler, front
      {copperbrick, {83, 120}, down(3)},                  // boiler ring
      {enemybrick, {51, 120}, across(2, -32), down(3)},   // boiler, middle
      {copperbrick, {-13, 120}, down(3)},                 // boiler ring
      {copperbrick, {147, 216}, across(7, -32)},          // running board
      {redmetal, {-45, 184}, up(5)},                      // cab, front pillar
      {redmetal, {-205, 184}, up(4)},                     // cab, rear pillar
      {redmetal, {-77, 184}, across(6, -32)},  // cab floor, doubling the rear pillar's foot
      {redmetal, {-13, 24}, across(8, -32)},   // cab roof
  };
  level.enemy.walls = {
      {brownbrick, {2415, 184}, across(5, -32)},         // stern deck
      {brownbrick, {2415, 152}, up(2)},                  // stern post
      {enemybrick, {2335, 280}, across(11, -32)},        // hull, bottom row
      {whitemetal, {2351, 248}, across(12, -32)},        // hull, middle row
      {enemybrick, {2367, 216}, across(14, -32)},        // hull, top row
      {brownbrick, {2063, 184}, across(2, 160), up(9)},  // masts
      {brownbrick, {1935, 184}, across(3, 32)},          // bow
      {greymetal, {2127, 184}, across(2, 32), up(2)},    // funnel
      {greymetal, {2143, 120}},                          // funnel cap
  };
  return level;
}

}  // namespace kingfall::round3
