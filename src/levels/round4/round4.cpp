/*
 * Builds the base levels of round four: two tanks on deck bridges, with a single gun, a double
 * barrel, or a double barrel plus turret on each side. Each public builder passes a Front to
 * desertLevel, which sets scenery, armies, drawing order, forces and sounds, and then loads the
 * guns. Guns come last because their pivots are read from the tank hulls already placed in the
 * level. The returned level has no walls from here; the caller adds those and may override single
 * values.
 */
#include "levels/round4/round4.h"

#include "battle/weapons/double_barrel.h"
#include "battle/weapons/turret.h"

namespace kingfall::round4 {

using namespace std::chrono_literals;

namespace {

using enum Prop;

constexpr Material bridgeBrick{"images/", "darkbrownbrick"};
constexpr Vec2 tankScale{0.25, 0.25};
// Length on screen, 719 * 0.25 = 179.75, so a hull's front end lies 89.875 from its centre.
constexpr double hullLength = 719 * tankScale.x;

// In what the three kinds of tank battle differ, apart from their guns.
struct Front {
  // Length of the deck on both sides, not counting the end post.
  int deckCells;
  // Centre of the enemy hull. The gun pivot, the turret, the trail's start and the enemy's view
  // are all derived from it, so they move along when it changes.
  double enemyHullX;
  double enemyRearmost;
};

Ball shellOf(Side side) {
  return {side == Side::home ? "images4/ball2.png" : "images4/ball.png",
          10,
          {.density = 7.6, .friction = 1, .bounce = 0.15}};
}

// The image's file name and height both follow from the number of bores: two bores pick the file
// ending in 2 and a height of 164. The barrel is held at its rear end, the left edge for home and
// the right edge for the enemy, so it swings about the breech.
Picture barrel(Side side, int bores, Vec2 pivot) {
  const std::string stem =
      side == Side::home ? "images4/cannon_barrel" : "images4/enemycannon_barrel";
  return {stem + std::to_string(bores) + ".png",
          {287, 82.0 * bores},
          pivot,
          {side == Side::home ? 0.0 : 1.0, 0.5},
          tankScale};
}

// Needs the army's tank to be set already. With the home hull at (380, 245) the pivot is (395,
// 220); an enemy hull at 1847 gives (1820, 220).
Vec2 pivotOf(const Level& level, Side side) {
  return level.army(side).tank.value().hull.at + Vec2{side == Side::home ? 15.0 : -27.0, -25};
}

PropPicture mainGun(const Level& level, Side side, int bores) {
  return {side == Side::home ? homeGuns : enemyGuns, barrel(side, bores, pivotOf(level, side))};
}

// The deck grows from a fixed first cell towards the other side, and the post closes its far end.
// For home with 9 cells of 32, the deck runs from 446 to 702 and the post stands at 734, one cell
// higher than the deck. A longer deck therefore pushes the post outwards and leaves the near end
// in place.
TankValues tankOn(Side side, int deckCells, const char* hull, double hullX) {
  const double first = side == Side::home ? 446 : 1769;
  const double step = cellSize * facing(side);
  return {.hull = {.path = hull, .size = {719, 435}, .at = {hullX, 245}, .scale = tankScale},
          .deck = {bridgeBrick, {first, 311}, across(deckCells, step)},
          .bridge = {
              {bridgeBrick, {first + step * deckCells, 311}, up(2)},  // end post
              {bridgeBrick, {first, 343}, across(deckCells, step)},   // under the deck
          }};
}

void landscape(Field& field) {
  const auto ground = [](const char* image, Size size, Vec2 at, double mirroring) {
    return Picture{.path = image, .size = size, .at = at, .scale = {mirroring, 1}};
  };
  field.haze.path = "images/background_2.png";
  field.parallax = {.origin = 365, .rest = Parallax::Rest::never};
  field.ground = {ground("images4/ground_one.png", {280, 200}, {290, 395}, 1),
                  ground("images4/ground_one.png", {280, 200}, {1925, 395}, -1)};
  field.furtherGrounds = {ground("images4/ground_two.png", {288, 119}, {7, 435}, 1),
                          ground("images4/ground_three.png", {1433, 200}, {-853, 395}, 1),
                          ground("images4/ground_two.png", {288, 119}, {2209, 435}, -1),
                          ground("images4/ground_three.png", {1433, 200}, {3069, 395}, -1)};
  // The order matters: level5 adjusts the first tuft by its index.
  field.tufts.home = {{"images4/c_grass.png", {120, 26}, {350, 285}},
                      {"images4/c_grass2.png", {120, 26}, {225, 284}}};
  field.grass = {{"images4/c_grass2.png", {120, 26}, {2020, 284}},
                 {"images4/grass.png", {700, 30}, {-615, 283}},
                 {"images4/grass.png", {700, 30}, {-1465, 283}},
                 {"images4/enemy_grass.png", {700, 30}, {2800, 281}},
                 {"images4/enemy_grass.png", {700, 30}, {3000, 281}},
                 {"images4/enemy_grass.png", {700, 30}, {3700, 281}}};
}

// The flash frames are upright, 25 by 102, so each side passes a quarter turn, in opposite
// directions, to lay the flash along its line of fire.
ShotLook shellLook(const char* flash, double flashTurn, const char* trail, double trailShowX) {
  return {.flash = {flash, {25, 102}, 5, 5, 600ms},
          .flashTurn = flashTurn,
          .blast = {"images/spritesheet19.png", {25, 25}, 3, 3, 400ms},
          .trail = {trail, {64, 64}, 3, 6, 1000ms, 2},
          .trailShowX = trailShowX,
          .trailFadeAt = 700ms,
          .steering = ShotLook::Steering::level};
}

void musterHome(Level& level, const Front& front) {
  constexpr double hullX = 380;
  Army& army = level.home;
  army.room = {"images4/room.png", {224, 128}, {7, 280}};
  army.king = {"images4/king1.png", {40, 73}, {7, 275}};
  army.gunner = GunnerKind::personAtPad;
  army.tank = tankOn(Side::home, front.deckCells, "images4/hometank_", hullX);
  army.tank->rearmost = 300;
  army.tank->driveLimits = {353, 385, 417, 449, 481, 513, 545, 577, 609, 640, 671, 703};
  // The trail starts to show at the tank's front end, 380 + 89.875 = 469.875; the enemy's mirrors
  // this by subtracting half the hull.
  army.shot = shellLook("images4/fireSprites.png", -90, "images4/spritesheet20a.png",
                        hullX + hullLength / 2);
  army.turn = {
      .viewX = 375 - hullX, .arrival = Turn::Arrival::exact, .fireDelay = 55ms, .length = 2350ms};
}

void musterEnemy(Level& level, const Front& front) {
  Army& army = level.enemy;
  army.room = {"images4/room2.png", {224, 128}, {2209, 280}};
  army.king.at = {2214, 275};
  army.gunner = GunnerKind::computerInTank;
  army.tank = tankOn(Side::enemy, front.deckCells, "images4/tank_", front.enemyHullX);
  army.tank->rearmost = front.enemyRearmost;
  army.tank->driveLimits = {1871, 1853, 1821, 1779, 1747, 1715, 1683, 1651, 1619, 1587, 1555};
  army.shot = shellLook("images4/fireSprites2.png", 90, "images4/spritesheet20b.png",
                        front.enemyHullX - hullLength / 2);
  // The tank must be assigned before this, as pivotOf reads it back through the level. A hull at
  // 1847 gives a view of 375 - 1820 = -1445. The length includes the fire delay, 2800ms in all.
  army.turn = {
      .viewX = 375 - pivotOf(level, Side::enemy).x, .fireDelay = 500ms, .length = 500ms + 2300ms};
}

void order(Level& level) {
  // Runs from back to front. Grass has to stay last, because level5 moves the castles to just
  // before the final entry. The turret props are listed for all three kinds of battle, though only
  // turretLevel fills them.
  level.drawingOrder = {distance,       rooms,          bounds,      homeDeck,   enemyDeck,
                        bridges,        homeTurretGun,  homeTurret,  homeGuns,   homeMount,
                        enemyTurretGun, enemyTurret,    enemyGuns,   enemyMount, homeGround,
                        enemyGround,    furtherGrounds, valleyFloor, homeBalls,  enemyBalls,
                        kings,          castles,        homeTuft,    enemyTuft,  grass};
  level.home.raises = {
      .atDrive = {homeDeck},
      .atShot = {flashes, trails, homeTuft, enemyTuft, homeGuns, homeMount, homeDeck},
      .inFlight = {homeBalls}};
  level.enemy.raises = {
      .atDrive = {enemyDeck, enemyGround},
      .atShot = {flashes, trails, enemyGuns, enemyMount, enemyDeck, enemyGround, homeTuft,
                 enemyTuft, homeGround},
      .inFlight = {enemyBalls},
      .atParking = {homeGuns, homeMount, homeDeck, homeTuft, enemyTuft, homeGround, blasts}};
}

// Everything but the guns.
Level desertLevel(std::string_view scene, const Front& front) {
  Level level = baseLevel(scene);
  borrowFromRound1(level);
  landscape(level.field);
  musterHome(level, front);
  musterEnemy(level, front);
  order(level);
  // The tanks carry the guns here, so neither army keeps a podium.
  for (const Side side : bothSides) level.army(side).podium.reset();
  level.power = {.baseForce = 1500};
  level.opponent = {.enemyForce = {1490, 1510}, .enemyAngle = {6, 12}};
  level.sounds = {.cracking = "sounds/lvl4cracking.wav",
                  .explosion = "sounds/explosion3.wav",
                  .brickBoom = "sounds/brickboom_level4.wav"};
  return level;
}

// Takes the gun by value, so the fade period is set on a copy. Guns are appended, which makes the
// order of calls the order of the army's weapons.
void load(Army& army, Gun gun) {
  for (Barrel& bore : gun.barrels) bore.trailFadePeriod = 5ms;
  army.weapon.push_back(gun);
}

Level doubleBarrelsOn(std::string_view scene, const Front& front) {
  Level level = desertLevel(scene, front);
  for (const Side side : bothSides) {
    load(level.army(side), doubleBarrel(side, mainGun(level, side, 2), shellOf(side), 11));
  }
  // Replaces the whole list from order(), so props from there that are still needed must be
  // repeated. The turret props are included because turretLevel builds on this level too.
  level.home.raises.atShot = {flashes,       trails,   homeTuft,   enemyTuft, homeGround,
                              homeTurretGun, homeGuns, homeTurret, homeMount, homeDeck};
  level.enemy.raises.atShot = {flashes,    trails,    enemyTurretGun, enemyTurret, enemyGuns,
                               enemyMount, enemyDeck, homeTuft,       enemyTuft,   homeGround};
  return level;
}

// Call it after the double barrel is loaded, so that the turret becomes the army's second weapon.
void addTurret(Army& army, Side side, const ForceRule& force) {
  const bool home = side == Side::home;
  // Turret and barrel share this point, so the barrel turns about the turret's middle. It lies 8
  // left of the hull's centre on both sides: 372 for home, 1867 for an enemy hull at 1875.
  const Vec2 centre{army.tank.value().hull.at.x - 8, 160};
  army.mounts = {{home ? homeTurret : enemyTurret,
                  {.path = home ? "images4/turret.png" : "images4/enemy_turret.png",
                   .size = {182, 320},
                   .at = centre,
                   .scale = tankScale}}};
  load(army, turret({home ? homeTurretGun : enemyTurretGun, barrel(side, 1, centre)}, shellOf(side),
                    force));
}

}  // namespace

Level tankLevel(std::string_view scene) {
  // These are starting values; the round's first level sets its own rearmost positions for both
  // tanks afterwards.
  Level level = desertLevel(scene, {.deckCells = 9, .enemyHullX = 1847, .enemyRearmost = 1911});
  for (const Side side : bothSides) {
    load(level.army(side), singleShot(mainGun(level, side, 1), shellOf(side)));
  }
  level.home.shot.consoleLine = "HOME FIRED";
  return level;
}

Level doubleBarrelLevel(std::string_view scene) {
  return doubleBarrelsOn(scene, {.deckCells = 10, .enemyHullX = 1847, .enemyRearmost = 1879});
}

Level turretLevel(std::string_view scene) {
  Level level =
      doubleBarrelsOn(scene, {.deckCells = 11, .enemyHullX = 1875, .enemyRearmost = 1870});
  addTurret(level.home, Side::home, {.factor = 1.25});
  // The enemy's turret has a force range of its own, well above the 1490 to 1510 set for the
  // opponent in desertLevel, while the home turret works by a factor.
  addTurret(level.enemy, Side::enemy, {.ownDraw = Range{1810, 1830}});
  // Replaces the limits from musterEnemy to suit the longer deck and the hull standing further
  // back: twelve stops, 32 apart, from 1840 down to 1488.
  level.enemy.tank.value().driveLimits = {1840, 1808, 1776, 1744, 1712, 1680,
                                          1648, 1616, 1584, 1552, 1520, 1488};
  level.enemy.raises.atDrive = {enemyDeck};
  level.enemy.raises.atParking = {homeTurretGun, homeTurret, homeGuns,   homeMount,
                                  homeTuft,      enemyTuft,  homeGround, blasts};
  return level;
}

}  // namespace kingfall::round4
