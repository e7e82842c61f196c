#include "levels/round3/round3.h"

namespace kingfall::round3 {

Level level5() {
  Level level = doubleCannonLevel("third_level5");
  level.field.ground.enemy.at.x = 2760;
  level.power = {.powerFactor = 8, .leverGain = 13.5};
  level.opponent = {.enemyForce = {1290, 1350}, .enemyAngle = {22, 28}, .higherGuns = {{-3, 3}}};
  level.look.dimmer = Look::Dimmer::behindAll;
  level.ending.victory.notice =
      levelUnlockedPanel("images3/level_16_unlocked.png", "images3/ok_button2.png");

  placeCab(level.home, -250);
  placeKing(level.enemy, 2575, 106, 126);

  level.home.walls = {
      {redmetal30, {115, 56}},                  // headlamp
      {redmetal30, {-61, 56}, across(2, -32)},  // dome
      {redmetal30, {-77, 24}},                  // dome top
      {smallWheel, {19, 248}},                  // front wheels
      {smallWheel, {-45, 248}},
      {smallWheel, {-109, 248}},
      {backWheel, {-429, 216}},  // back wheels
      {backWheel, {-333, 216}},
      {backWheel, {-237, 216}},
      {enemybrick30, {35, 56}, across(2, -32), up(2)},  // chimney
      {enemybrick30, {51, -8}, across(3, -32)},         // chimney cap
      {enemybrick30, {35, -40}, across(2, -32)},        // chimney top
      {redmetal, {211, 280}},                           // front steps
      {redmetal, {179, 280}, up(2)},
      {redmetal30, {147, 280}, up(3)},
      {redmetal, {116, 280}, up(4)},
      {enemybrick, {83, 88}, across(2, -32), down(4)},    // boiler, front
      {copperbrick, {19, 88}, down(4)},                   // boiler ring
      {enemybrick, {-13, 88}, across(2, -32), down(4)},   // boiler, middle
      {copperbrick, {-77, 88}, down(4)},                  // boiler ring
      {enemybrick, {-109, 88}, across(2, -32), down(4)},  // boiler, rear
      {copperbrick, {83, 216}, across(8, -32)},           // running board
      {redmetal, {-173, 184}, up(5)},                     // cab, front wall
      {redmetal, {-333, 152}, across(2, -96), up(2)},     // either side of the number plate
      {redmetal, {-205, 184}, across(9, -32)},            // cab floor
      {redmetal, {-141, 24}, across(11, -32)},            // cab roof
      {redmetal, {-125, -8}, across(12, -32)},            // cab roof, upper row
      {redmetal, {-333, 88}, across(5, -32), up(2)},      // above the number plate
      {homeEmblem, {-397, 120}},                          // number plate
  };
  // Longer, with a third mast and level 14's taller funnels.
  level.enemy.walls = steamship({.stern = 2639,
                                 .keelPlates = 9,
                                 .deckCells = 20,
                                 .masts = {brownbrick, {2127, 152}, across(3, 160), up(8)},
                                 .frontFunnel = 2191,
                                 .backFunnel = 2351,
                                 .funnelHeight = 3});
  return level;
}

}  // namespace kingfall::round3
