#include "levels/round3/round3.h"

namespace kingfall::round3 {

using namespace std::chrono_literals;

Level level2() {
  Level level = twinStackLevel("third_level2");
  level.opening.atPanEnd = Opening::Early::controls;
  level.power = {.powerFactor = 8, .leverGain = 12};
  level.opponent.enemyForce = {1310, 1350};
  level.ending.victory.bannerAt = 1000ms;

  placeCab(level.home, -154);
  placeKing(level.enemy, 2351, 106, 126);

  level.home.walls = {
      {redmetal30, {179, 88}},                 // headlamp
      {redmetal30, {51, 88}, across(2, -32)},  // box on the boiler
      {smallWheel, {83, 248}},                 // front wheels
      {smallWheel, {19, 248}},
      {smallWheel, {-45, 248}},
      {backWheel, {-237, 216}},  // back wheels
      {backWheel, {-141, 216}},
      {enemybrick30, {131, 88}, across(2, -32), up(2)},   // chimney
      {redmetal30, {211, 280}},                           // front buffer
      {redmetal, {180, 280}, up(2)},                      // buffer beam
      {enemybrick, {147, 120}, across(2, -32), down(3)},  // boiler, front
      {copperbrick, {83, 120}, down(3)},                  // boiler ring
      {enemybrick, {51, 120}, across(2, -32), down(3)},   // boiler, middle
      {copperbrick, {-13, 120}, down(3)},                 // boiler ring
      {enemybrick, {-45, 120}, down(3)},                  // boiler, rear
      {copperbrick, {147, 216}, across(7, -32)},          // running board
      {redmetal, {-77, 184}, up(5)},                      // cab, front pillar
      {redmetal, {-237, 184}, up(4)},                     // cab, rear pillar
      {redmetal, {-109, 184}, across(6, -32)},  // cab floor, doubling the rear pillar's foot
      {redmetal, {-45, 24}, across(8, -32)},    // cab roof
  };
  level.enemy.walls = {
      {brownbrick, {2415, 152}, across(5, -32)},         // stern deck
      {brownbrick, {2415, 120}, up(2)},                  // stern post
      {whitemetal, {2319, 280}, across(10, -32)},        // keel
      {enemybrick, {2335, 248}, across(11, -32)},        // hull, second row
      {whitemetal, {2351, 216}, across(12, -32)},        // hull, third row
      {enemybrick, {2367, 184}, across(14, -32)},        // deck
      {brownbrick, {2063, 152}, across(2, 160), up(8)},  // masts
      {brownbrick, {1935, 152}, across(3, 32)},          // bow
      {greymetal, {2127, 152}, across(2, 32), up(3)},    // funnel
      {greymetal, {2143, 56}},                           // funnel cap
  };
  return level;
}

}  // namespace kingfall::round3
