/*
 * Builds this round's levels in layers, each function taking the level from the one below by value
 * and changing it: baseLevel, then firstCannonLevel, cannonLevel and salvoLevel. A later
 * assignment wins, so a change has to follow the call that fills the same field. Guns and prop
 * orders are set once, at the bottom, and inherited from there. The small helpers at the end
 * change a field or build a picture for the level functions to use.
 */
#include "levels/round1/round1.h"

#include "battle/weapons/salvo.h"
#include "battle/weapons/single_shot.h"

namespace kingfall::round1 {

using namespace std::chrono_literals;

namespace {

using enum Prop;

void arm(Level& level) {
  constexpr Vec2 gunScale{0.4, 0.4};
  constexpr Vec2 baseScale{0.32, 0.32};
  Ball ball{"images/ball.png"};

  level.home.weapon = {singleShot(
      {homeGuns, {"images/new_cannon.png", {335, 210}, {380, 230}, {0.4, 0.5}, gunScale}}, ball)};
  level.home.weapon[0].untouchedAngle = 1;
  level.home.mounts = {
      {homeMount,
       {.path = "images/c_base.png", .size = {256, 229}, .at = {365, 260}, .scale = baseScale}}};

  // Set after the home gun has been given its ball, so that the higher layers start with 0.8 on
  // the enemy's side alone.
  ball.substance.friction = 0.8;
  level.enemy.weapon = {singleShot(
      {enemyGuns, {"images/enemy_cannon.png", {335, 210}, {1847, 230}, {0.6, 0.5}, gunScale}},
      ball)};
  level.enemy.weapon[0].launchOffset = {15, 0};
  level.enemy.mounts = {{enemyMount,
                         {.path = "images/enemy_c_base.png",
                          .size = {256, 229},
                          .at = {1862, 260},
                          .scale = baseScale}}};
}

void order(Level& level) {
  level.drawingOrder = {distance,    rooms,     bounds,     homeGround, enemyGround,
                        valleyFloor, homeBalls, enemyBalls, kings,      homeGuns,
                        homeMount,   enemyGuns, enemyMount, homeTuft,   enemyTuft,
                        castles,     grass,     homeLever,  enemyLever};
  // The two atShot lists differ just in homeLever, which the enemy's shot raises before all else
  // and the player's leaves where it is.
  level.home.raises.atShot = {flashes,   trails,     homeGuns, homeMount,
                              enemyGuns, enemyMount, homeTuft, enemyTuft};
  level.enemy.raises.atShot = {homeLever, flashes,    trails,   homeGuns, homeMount,
                               enemyGuns, enemyMount, homeTuft, enemyTuft};
  level.enemy.raises.atParking = {blasts,     homeGuns,  homeMount, enemyGuns,
                                  enemyMount, homeLever, homeTuft,  enemyTuft};
}

}  // namespace

Level firstCannonLevel(std::string_view scene) {
  Level level = baseLevel(scene);
  arm(level);
  order(level);
  level.home.controls.lever = broadSword("images/sword_small.png", 300);
  level.home.shot.consoleLine = "HOME FIRED";
  level.opponent.aim = Opponent::Aim::withinOneDegree;
  level.look.resultScoreFrame = "redscore_border2.png";
  return level;
}

Level cannonLevel(std::string_view scene) {
  Level level = firstCannonLevel(scene);
  level.opening.titleFadeOutAt = 3250ms;
  level.field.farMountains.alpha = 0.7;
  level.field.clouds.cloudWrap = 2680;
  level.field.parallax.rest = Parallax::Rest::atEnemyTurnEnd;
  level.home.king.size = {46, 72};
  // Replaces the size and scale from broadSword but keeps its image and position: 82 x 253 at
  // {0.3, 0.35} draws about 25 x 89, 48 x 160 at 0.5 draws 24 x 80.
  level.home.controls.lever.size = {48, 160};
  level.home.controls.lever.scale = {0.5, 0.5};
  level.enemy.shot.mirroring = ShotLook::Mirroring::topToBottom;
  for (const Side side : bothSides) {
    level.army(side).shot.trailsAtEnd = {{Following::goesOn, Following::goesOn}};
  }
  level.opponent.enemyAngle = {21, 31};
  return level;
}

// Wraps the gun that arm made, so weapon[0] must exist by now. A level that touches single barrels
// depends on ballsPerShot: level5 asks for 3 and goes up to barrels[2].
Level salvoLevel(std::string_view scene, int ballsPerShot) {
  Level level = cannonLevel(scene);
  level.field.grass = grassStrips("images/", {15, -685, -1385}, {2295, 2300, 3000, 3700});
  for (const Side side : bothSides) {
    Weapon& weapon = level.army(side).weapon;
    weapon = {salvo(weapon[0], ballsPerShot)};
  }
  // The first ball costs no extra time: 3 balls lengthen the enemy's turn by two intervals, 1 ball
  // by none.
  level.enemy.turn.length += salvoInterval * (ballsPerShot - 1);
  return level;
}

Level extraModeLevel() {
  Level level = level3();
  for (const Side side : bothSides) {
    // Each wall has its own material, so this changes neither the shared brick constants nor what
    // level3 returns next time.
    for (Wall& wall : level.army(side).walls) wall.material.turning = Turning::none;
  }
  doubleFirstGrassStrip(level.field);
  level.look.resultScoreFrame = "score_border2.png";
  level.ending.victory.bannerAt.reset();
  level.ending.defeat.bannerAt.reset();
  return level;
}

// Needs at least one strip, as it reads front(). Strips a, b, c become a, a, b, c.
void doubleFirstGrassStrip(Field& field) {
  field.grass.insert(field.grass.begin(), field.grass.front());
}

void shortenValleyFloor(Field& field) {
  field.valleyFloor.size.width = 2048;
  field.valleyFloorX = 1200;
}

// Half scale, so the image size passed in is twice the size drawn: {448, 256} covers 224 x 128.
Picture room(const std::string& image, Size size, Vec2 at) {
  return {.path = image, .size = size, .at = at, .scale = {0.5, 0.5}};
}

Picture broadSword(const std::string& image, double x) {
  return {image, {82, 253}, {x, 300}, {0.5, 1}, {0.3, 0.35}};
}

}  // namespace kingfall::round1
