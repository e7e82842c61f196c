/*
 * Fills the arena's prop groups with the level's landscape once, in the constructor, then leaves
 * the motion to a single per-frame callback. That callback shifts the clouds on every frame, but
 * the backdrops only while a flag is up. A timer raises the flag at the level's chosen time and
 * the level's resting moment lowers it. The callbacks capture `this`, so the object must not
 * change its address while they can run.
 */
#include "battle/scenery.h"

namespace kingfall {
namespace {

constexpr double backdropSpacing = 1690;
constexpr double cloudsEndX = -1240;

}  // namespace

Scenery::Scenery(const Arena& arena) : field_(arena.level.field), view_(arena.stage.view) {
  addDistance(arena.props[Prop::distance]);
  addSolids(arena);
  for (const Picture& tuft : field_.tufts.home) arena.props[Prop::homeTuft].add(tuft);
  for (const Picture& tuft : field_.tufts.enemy) arena.props[Prop::enemyTuft].add(tuft);
  for (const Picture& strip : field_.grass) arena.props[Prop::grass].add(strip);

  // The flag is still down here, so without this call the backdrops would have no proper place
  // until the parallax starts.
  parallaxBackdrop();
  arena.stage.timers.after(field_.parallax.from, [this] { startParallax(); });
  motion_ = arena.stage.everyFrame.add([this] {
    moveClouds();
    if (parallaxOn_) parallaxBackdrop();
  });
}

void Scenery::restParallax(Parallax::Rest moment) {
  if (moment == field_.parallax.rest) parallaxOn_ = false;
}

void Scenery::addDistance(Group& distance) {
  distance.add(field_.upperSky);
  // The sky and its haze never move against each other, so they can be drawn as one picture.
  auto& sky = distance.add<Group>();
  sky.arrangement = Group::Arrangement::fixed;
  for (const Picture* picture : {&field_.sky, &field_.haze}) sky.add(*picture);
  for (const Picture* picture : {&field_.outerMountains.enemy, &field_.outerMountains.home,
                                 &field_.farMountains, &field_.nearMountains}) {
    distance.add(*picture);
  }
  backdrops_.enemy = &distance.add(field_.backdrop);
  backdrops_.enemy->scale.x = -1;
  backdrops_.home = &distance.add(field_.backdrop);

  const Clouds& clouds = field_.clouds;
  for (const double x : {520, 1300, 2680, 1880, -340, 920, 2280}) {
    // Speed and picture go by place in the list, not by x: 520, 2680, -340 and 2280 are fast, the
    // other three slow.
    const bool fast = clouds_.size() % 2 == 0;
    const std::string path = clouds.folder + (fast ? "clouds.png" : "clouds2.png");
    clouds_.push_back(
        {distance.add({path, {400, 192}, {x, -45}}), fast ? clouds.fastSpeed : clouds.slowSpeed});
  }
}

void Scenery::addSolids(const Arena& arena) {
  const auto addSolid = [&](Prop prop, const Picture& picture, double bounce = 0) {
    arena.stage.physics.addBox(arena.props[prop].add(picture), Body::Type::fixed,
                               {.bounce = bounce});
  };
  for (const Side side : bothSides) addSolid(Prop::bounds, field_.trees[side]);
  for (const Side side : bothSides) addSolid(Prop::bounds, field_.endBlock[side]);
  addSolid(Prop::homeGround, field_.ground.home);
  addSolid(Prop::enemyGround, field_.ground.enemy);
  for (const Picture& ground : field_.furtherGrounds) addSolid(Prop::furtherGrounds, ground);

  const Vec2 centre = arena.stage.screen.centre();
  Picture floor = field_.valleyFloor;
  floor.at = {field_.valleyFloorX.value_or(centre.x), centre.y + 310};
  addSolid(Prop::valleyFloor, floor, 0.2);
}

void Scenery::moveClouds() {
  for (const Cloud& cloud : clouds_) {
    double& x = cloud.image.position.x;
    x -= cloud.speed;
    // Any overshoot is dropped: a cloud at -1239 with speed 3 reaches -1242 and goes exactly to
    // `cloudWrap`.
    if (x <= cloudsEndX) x = field_.clouds.cloudWrap;
  }
}

void Scenery::parallaxBackdrop() {
  // Worked out afresh from the camera, not added up, so a pause leaves no lasting error. With the
  // origin at 0 and the view at -500, home stands at 100 and enemy at 1790.
  const double x = (field_.parallax.origin - view_.position.x) * 0.2;
  backdrops_.home->position.x = x;
  backdrops_.enemy->position.x = x + backdropSpacing;
}

}  // namespace kingfall
