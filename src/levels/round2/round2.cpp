/*
 * Builds this round's levels around guns that fire several balls at once. Each public level
 * function describes its guns in a VolleyGuns and hands it to volleyLevel, which arms both sides,
 * sets the look of the shots and the prop orders, and fills in the rest that the round shares.
 * What differs for one kind of gun is assigned after that call, since volleyLevel would overwrite
 * it. The two room pictures are for the levels to place.
 */
#include "levels/round2/round2.h"

#include "battle/weapons/volley.h"

namespace kingfall::round2 {

using namespace std::chrono_literals;

namespace {

using enum Prop;

// What varies from one kind of gun to the next. Both sides share the measurements and differ in
// image and muzzles; x positions and horizontal anchors are fixed in arm.
struct VolleyGuns {
  PerSide<const char*> image;
  double imageHeight;
  double pivotY;
  double baseY;
  double baseScale;
  // The number of entries sets how many balls a volley has. Each entry pairs the point where the
  // ball starts with the mouth of its barrel, both relative to the pivot.
  PerSide<std::vector<Muzzle>> muzzles;
};

// Turns a point straight ahead of the pivot by the angle in degrees. As y grows downwards, a
// negative angle lies above: polar(73, -23) is about {67, -29}.
Vec2 polar(double distance, double angle) {
  return rotated({distance, 0}, angle);
}

// The enemy's balls start at the muzzles, where the player's start beside the pivot.
Muzzle atMouth(Vec2 point) {
  return {point, point};
}

// Replaces the weapon and mount lists of both sides, so changes to weapon[0] must come after it.
// The sides mirror each other in the anchor, 0.45 against 0.55, which puts the pivot equally far
// from the middle of each image.
void arm(Level& level, const VolleyGuns& guns) {
  const auto gun = [&](Side side, double x, double anchorX) {
    return Picture{
        guns.image[side], {335, guns.imageHeight}, {x, guns.pivotY}, {anchorX, 0.5}, {0.4, 0.4}};
  };
  const auto base = [&](const char* image, double x) {
    return Picture{.path = image,
                   .size = {224, 280},
                   .at = {x, guns.baseY},
                   .scale = {guns.baseScale, guns.baseScale}};
  };
  Ball enemyBall{"images2/ball2.png"};
  enemyBall.substance.friction = 0.8;

  level.home.weapon = {
      volley({homeGuns, gun(Side::home, 380, 0.45)}, {"images2/ball.png"}, guns.muzzles.home)};
  level.home.weapon[0].untouchedAngle = 1;
  level.home.mounts = {{homeMount, base("images2/c_base.png", 380)}};
  level.enemy.weapon = {
      volley({enemyGuns, gun(Side::enemy, 1847, 0.55)}, enemyBall, guns.muzzles.enemy)};
  level.enemy.mounts = {{enemyMount, base("images2/enemy_c_base.png", 1847)}};
}

void dressShots(Level& level) {
  constexpr PerOutcome<Following> stops{Following::stops, Following::stops};
  constexpr PerOutcome<Following> unturned{Following::goesOnUnturned, Following::goesOnUnturned};

  ShotLook& home = level.home.shot;
  // Changes the duration alone and keeps the sheet from baseLevel, while the enemy's flash below
  // is replaced as a whole.
  home.flash.duration = 500ms;
  home.trail = {"images2/spritesheet14.png", {96, 96}, 3, 3, 600ms, 4};
  home.trailsAtEnd = {stops, unturned, stops};
  home.consoleLine = "HOME FIRED";

  ShotLook& enemy = level.enemy.shot;
  enemy.flash = {"images2/fireSprites2.png", {102, 102}, 5, 5, 500ms};
  enemy.trail = {"images2/spritesheet14a.png", {96, 96}, 3, 3, 600ms, 4};
  enemy.blast.sheet = "images2/spritesheet19a.png";
}

void order(Level& level) {
  level.drawingOrder = {distance,  rooms,    bounds,    valleyFloor, homeBalls,  enemyBalls,
                        kings,     homeGuns, homeMount, enemyGuns,   enemyMount, homeTuft,
                        enemyTuft, castles,  grass,     homeLever,   homeGround, enemyGround};
  // Both sides raise the same props here, but the grounds come last after the player's shot and
  // first at the enemy's.
  level.home.raises.atShot = {flashes,    trails,    homeGuns, homeMount,  enemyGuns,
                              enemyMount, enemyTuft, homeTuft, homeGround, enemyGround};
  level.enemy.raises.atShot = {homeGround, enemyGround, flashes,    trails,   homeGuns,
                               homeMount,  enemyGuns,   enemyMount, homeTuft, enemyTuft};
  level.enemy.raises.atParking = {blasts, homeGuns, homeMount, homeTuft, enemyGuns, enemyMount};
}

// Order matters for callers: quadVolleyLevel, for one, sets the enemy's turn length and atShot
// list again afterwards.
Level volleyLevel(std::string_view scene, const VolleyGuns& guns) {
  Level level = baseLevel(scene);
  arm(level, guns);
  dressShots(level);
  order(level);
  level.field.grass = grassStrips("images2/", {15, -685, -1385}, {2300, 3000, 3700});
  level.home.controls.lever = {
      "images2/sword_small.png", {69, 340}, {280, 300}, {0.5, 1}, {0.3, 0.3}};
  level.home.controls.leverDragGain = 1.2;
  level.home.turn.length = 2800ms;
  level.enemy.podium.reset();
  level.enemy.turn.fireDelay = 50ms;
  level.enemy.turn.length = 2800ms;
  level.sounds.cracking = "sounds/crackinglvl2.mp3";
  level.sounds.explosion = "sounds/explosion2.wav";
  return level;
}

}  // namespace

Level twinVolleyLevel(std::string_view scene) {
  const Vec2 upper = polar(73, -23);
  const Vec2 lower = polar(73, 23);
  return volleyLevel(scene, {.image = {"images2/new_cannon.png", "images2/enemy_cannon.png"},
                             .imageHeight = 306,
                             .pivotY = 220,
                             .baseY = 255,
                             .baseScale = 0.32,
                             .muzzles = {.home = {{{0, 31}, upper}, {{0, -31}, lower}},
                                         .enemy = {atMouth(lower), atMouth(upper)}}});
}

// The outer mouths lie at about {44, -50} and {44, 50}, so with the middle one at {46, 0} the
// three stand almost in one upright line.
Level tripleVolleyLevel(std::string_view scene) {
  const Vec2 upper = polar(67, -48.5);
  const Vec2 middle{46, 0};
  const Vec2 lower = polar(67, 48.5);
  Level level = volleyLevel(
      scene, {.image = {"images2/triple_cannon.png", "images2/enemy_triple_cannon.png"},
              .imageHeight = 390,
              .pivotY = 203,
              .baseY = 242,
              .baseScale = 0.4,
              .muzzles = {.home = {{{0, 61}, upper}, {{0, -61}, lower}, {{0, 0}, middle}},
                          .enemy = {atMouth(lower), atMouth(upper), atMouth(middle)}}});
  // dressShots sets trailsAtEnd for the player alone, so this replaces what the enemy has from
  // baseLevel.
  level.enemy.shot.trailsAtEnd = {{Following::goesOn, Following::goesOn}};
  return level;
}

Level quadVolleyLevel(std::string_view scene) {
  // The ball starts level with its barrel and the mouth is 81 straight ahead. The four barrels are
  // evenly spaced, 60.6 apart from -90.9 to 90.9.
  const auto barrel = [](double across) { return Muzzle{{0, across}, {81, across}}; };
  Level level = volleyLevel(
      scene, {.image = {"images2/quad_cannon.png", "images2/enemy_quad_cannon.png"},
              .imageHeight = 608,
              .pivotY = 173,
              .baseY = 228,
              .baseScale = 0.5,
              .muzzles = {.home = {barrel(-30.3), barrel(-90.9), barrel(30.3), barrel(90.9)},
                          .enemy = {atMouth(polar(55.1, -33.5)), atMouth(polar(102.1, -63.2)),
                                    atMouth(polar(55.1, 33.5)), atMouth(polar(102.1, 63.2))}}});
  level.enemy.shot.trailsAtEnd = {{Following::goesOn, Following::goesOn}};
  // Replaces the list from order: blasts are raised as well, and flashes now come before the
  // grounds.
  level.enemy.raises.atShot = {flashes,   blasts,    homeGround, enemyGround, trails,   homeGuns,
                               homeMount, enemyGuns, enemyMount, homeTuft,    enemyTuft};
  level.enemy.turn.length = 3200ms;
  return level;
}

// Fits a skull without extra depth. The fifth level, whose skull is a cell deeper, uses a picture
// of its own that is 32 wider.
Picture skullRoom(Vec2 at) {
  return {"images2/room6.png", {224, 128}, at};
}

Picture treeRoom(Vec2 at) {
  return {"images2/purproom.png", {288, 128}, at};
}

}  // namespace kingfall::round2
