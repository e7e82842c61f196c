/*
 * Builds this round's levels, in which each side has a tower with guns one above the other.
 * stackLevel takes the base level, borrows from round 1 and sets what the round shares; the public
 * level functions then add towers and weapons to suit their number and kind of guns. Later calls
 * replace earlier values, which doubleCannonLevel uses to move the lever and reorder the props.
 * placeCab stands apart and sets up the player's king and his room.
 */
#include "levels/round3/round3.h"

#include "battle/weapons/cannon_stack.h"
#include "battle/weapons/double_barrel.h"

namespace kingfall::round3 {

using namespace std::chrono_literals;

namespace {

using enum Prop;

// Towers and guns share these, and so do the parallax origin and the enemy's view, so moving a gun
// here takes all of them along.
constexpr PerSide<double> pivotX{365, 1832};
constexpr Vec2 gunScale{0.4, 0.4};

Ball ballOf(Side side) {
  if (side == Side::home) return {"images3/ball.png"};
  Ball ball{"images3/ball2.png"};
  ball.substance.friction = 0.8;
  return ball;
}

// Both towers get the same size and y. A taller one needs a smaller y: at scale 0.32, 934 is about
// 85 higher than 668, and y drops by 43, half of that, which keeps the foot of a centred picture
// in place.
void addTowers(Level& level, const char* enemyImage, Size size, double y) {
  const auto tower = [&](const char* image, double x) {
    return Picture{.path = image, .size = size, .at = {x, y}, .scale = {0.32, 0.32}};
  };
  level.home.mounts = {{homeMount, tower("images3/cannon_base_new.png", pivotX.home)}};
  level.enemy.mounts = {{enemyMount, tower(enemyImage, pivotX.enemy)}};
}

// Makes one gun for each entry of pivotYs, lowest first, since y grows downwards: {250, 162, 74}
// puts them 88 apart. The 0 for y in the pictures is a placeholder, as the heights come from the
// list.
void stackCannons(Level& level, const std::vector<double>& pivotYs) {
  const Picture home{"images3/cannon.png", {239, 123}, {pivotX.home, 0}, {0.26, 0.5}, gunScale};
  const Picture enemy{
      "images3/enemy_cannon.png", {239, 123}, {pivotX.enemy, 0}, {0.74, 0.5}, gunScale};
  level.home.weapon = cannonStack(singleShot({homeGuns, home}, ballOf(Side::home)), pivotYs);
  level.enemy.weapon = cannonStack(singleShot({enemyGuns, enemy}, ballOf(Side::enemy)), pivotYs);
  // Starts at 1, so the lowest gun keeps its own untouchedAngle; with a single pivot nothing is
  // set.
  for (std::size_t gun = 1; gun < pivotYs.size(); ++gun) level.home.weapon[gun].untouchedAngle = 1;
}

// Assigns both pictures whole, so a second call simply moves the lever. The base follows 10 to the
// left: x 290 puts it at 280.
void placeLever(LeverControls& controls, double x) {
  controls.lever = {"images3/sword_small.png", {56, 396}, {x, 285}, {0.5, 1}, {0.25, 0.25}};
  controls.leverBase = {
      "images3/sword_base.png", {300, 100}, {x - 10, 280}, {0.82, 0.5}, {0.3, 0.3}};
}

// `stacks` is what comes to the front with the guns.
void order(Level& level, const PropList& stacks) {
  // Takes `under` by value to append to it, giving under, stacks, over. With {homeGuns, enemyGuns}
  // as stacks, the enemy's atParking becomes blasts, homeGuns, enemyGuns, homeLever, homeTuft,
  // enemyTuft.
  const auto around = [&](PropList under, const PropList& over) {
    under.insert(under.end(), stacks.begin(), stacks.end());
    under.insert(under.end(), over.begin(), over.end());
    return under;
  };
  level.drawingOrder = {distance,  rooms,      bounds,    homeGround, enemyGround, valleyFloor,
                        homeBalls, enemyBalls, kings,     homeMount,  homeGuns,    enemyMount,
                        enemyGuns, homeTuft,   enemyTuft, castles,    homeLever,   grass};
  level.home.raises.atShot = around({flashes, trails}, {homeTuft, enemyTuft});
  level.home.raises.inFlight = {homeBalls, trails};
  level.enemy.raises.atShot = around({homeLever, flashes, trails}, {homeTuft, enemyTuft});
  level.enemy.raises.inFlight = {enemyBalls, trails};
  level.enemy.raises.atParking = around({blasts}, {homeLever, homeTuft, enemyTuft});
}

Level stackLevel(std::string_view scene) {
  Level level = baseLevel(scene);
  // Comes first, so that the settings below win over the borrowed ones.
  borrowFromRound1(level);
  order(level, {homeMount, homeGuns, enemyMount, enemyGuns});
  level.field.upperSky.path = "images/background.png";
  level.field.parallax.origin = pivotX.home;

  level.home.king.size = {38, 73};
  level.home.shot.trailShowX = 435;
  placeLever(level.home.controls, 310);
  level.home.controls.aimLimit = 50;
  level.home.controls.leverDragGain = 1.2;
  level.home.turn.panSpeed = 7;
  level.home.turn.parking = Turn::Parking::atTurnEnd;

  level.enemy.king.size = {40, 72};
  level.enemy.podiumType = Body::Type::dynamic;
  level.enemy.shot.trailShowX = 1761;
  // Follows the enemy's pivot: 375 - 1832 = -1457.
  level.enemy.turn.viewX = 375 - pivotX.enemy;
  level.enemy.turn.panSpeed = 9;
  level.enemy.turn.length = 2800ms;

  level.look.scoreColour = white;
  // Replaces all the sounds; any that is not named here falls back to its default.
  level.sounds = {.cracking = "sounds/crackinglvl3.wav",
                  .explosion = "sounds/round3cannon.wav",
                  .brickBoom = "sounds/lvl3explosion.wav"};
  return level;
}

}  // namespace

Level twinStackLevel(std::string_view scene) {
  Level level = stackLevel(scene);
  addTowers(level, "images3/enemy_cannon_base.png", {204, 668}, 190);
  stackCannons(level, {250, 162});
  // Has to follow stackCannons, which replaces the whole weapon list.
  level.enemy.weapon[0].launchOffset = {0, -13};
  level.home.turn.length = 2800ms;
  level.enemy.turn.length = 3000ms;
  // Assigns the whole opponent, so enemyForce, not named here, returns to its default and a level
  // must set its own afterwards. higherGuns has one range for each gun above the lowest: one here,
  // two in tripleStackLevel.
  level.opponent = {.enemyAngle = {22, 29}, .higherGuns = {{-3, 3}}};
  return level;
}

Level tripleStackLevel(std::string_view scene) {
  Level level = stackLevel(scene);
  addTowers(level, "images3/enemy_cannon_base_new2.png", {204, 934}, 147);
  stackCannons(level, {250, 162, 74});
  level.opening.atPanEnd = Opening::Early::controls;
  level.home.shot.lift = ShotLook::Lift::fromLaunch;
  level.home.turn.length = 3000ms;
  level.power = {.powerFactor = 8, .leverGain = 12.5};
  level.opponent = {
      .enemyForce = {1490, 1550}, .enemyAngle = {20, 24}, .higherGuns = {{-4, 4}, {-4, 2}}};
  return level;
}

Level doubleCannonLevel(std::string_view scene) {
  Level level = stackLevel(scene);
  addTowers(level, "images3/enemy_cannon_base_new3.png", {408, 934}, 147);
  const PerSide<PropPicture> guns{
      {homeGuns, {"images3/double_cannon.png", {312, 250}, {pivotX.home, 0}, {0.4, 0.5}, gunScale}},
      {enemyGuns,
       {"images3/enemy_double_cannon.png", {312, 250}, {pivotX.enemy, 0}, {0.6, 0.5}, gunScale}}};
  for (const Side side : bothSides) {
    level.army(side).weapon =
        cannonStack(doubleBarrel(side, guns[side], ballOf(side), 25), {228, 96});
  }
  placeLever(level.home.controls, 290);
  // Replaces the lists that stackLevel made. Without the mounts among the stacks, a shot or the
  // parking no longer raises the towers; the drawing order stays the same.
  order(level, {homeGuns, enemyGuns});
  return level;
}

// The room moves with the king, 3 to his left, and is drawn 128 x 128. The heights are fixed, so a
// level chooses just kingX.
void placeCab(Army& home, double kingX) {
  placeKing(home, kingX, 123, 158);
  home.room = {
      .path = "images3/wall1.png", .size = {256, 256}, .at = {kingX - 3, 104}, .scale = {0.5, 0.5}};
}

}  // namespace kingfall::round3
