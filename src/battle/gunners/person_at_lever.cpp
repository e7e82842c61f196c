/*
 * Lets a person aim and fire by dragging. While aiming is on, touches on a gun change its
 * elevation and touches on the lever change the pull; letting go of the lever, or pulling it
 * nearly all the way, reports ready. The force is then worked out in onFire from the pull as it
 * stands, so the lever may spring back only afterwards.
 */
#include "battle/gunners/person_at_lever.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "progress/format_thousands.h"

namespace kingfall {
namespace {

constexpr PerSide<Prop> leverProp{Prop::homeLever, Prop::enemyLever};
constexpr Range powerRollRange{80, 120};
constexpr double lowestAim = 0.1;
constexpr double mostTurnPerMove = 2;
constexpr double fullPull = 65;
constexpr double firingPull = 64;

}  // namespace

PersonAtLever::PersonAtLever(const Post& post)
    : post_(post),
      controls_(post.army().controls),
      sword_(post.arena.props[leverProp[post.side]].add(controls_.lever)),
      powerRoll_(post.arena.stage.random.draw(powerRollRange)),
      pull_(controls_.untouchedPull) {
  if (controls_.leverBase) post.arena.props[leverProp[post.side]].add(*controls_.leverBase);
}

void PersonAtLever::setAiming(bool aiming) {
  const auto attach = [aiming](Image& control, const Shape::TouchHandler& handler) {
    control.onTouch(aiming ? handler : nullptr);
  };
  for (std::size_t gun = 0; gun < post_.armament.gunCount(); ++gun) {
    attach(post_.armament.image(gun),
           [this, gun](const Touch& touch) { onCannonTouch(gun, touch); });
  }
  attach(sword_, [this](const Touch& touch) { onSwordTouch(touch); });
}

double PersonAtLever::onFire() {
  if (controls_.springsBackAt) {
    post_.arena.stage.timers.after(*controls_.springsBackAt, [this] { springBack(); });
  }
  const Power& power = post_.arena.level.power;
  return power.baseForce + power.powerFactor * powerRoll_ + power.leverGain * pull_;
}

void PersonAtLever::onBallsParked() {
  springBack();
}

void PersonAtLever::onCannonTouch(std::size_t gun, const Touch& touch) {
  const Image& cannon = post_.armament.image(gun);
  // Called before the phase is checked, because it also records the touch: without that, the first
  // move would be measured from where an earlier drag ended.
  const double turn = turnAbout(cannon.position, touch);
  if (touch.phase != Touch::Phase::moved) return;

  const double rotation =
      cannon.rotation + controls_.aimGain * std::clamp(turn, -mostTurnPerMove, mostTurnPerMove);
  // leaning converts rotation to elevation and back, so one pair of limits serves both sides.
  const double elevation = std::clamp(leaning(post_.side, rotation), lowestAim, controls_.aimLimit);
  post_.armament.aim(gun, leaning(post_.side, elevation));
}

void PersonAtLever::onSwordTouch(const Touch& touch) {
  const double turn = turnAbout(sword_.position, touch);
  if (touch.phase == Touch::Phase::moved) {
    const double rotation = sword_.rotation + controls_.leverDragGain * turn;
    pull_ = std::clamp(leaning(post_.side, rotation), 0.0, fullPull);
    sword_.rotation = leaning(post_.side, pull_);
  }
  // Lifting the finger fires at any pull, even 0; while it is still down, only a pull of 64 or
  // more does.
  if (touch.phase != Touch::Phase::ended && pull_ < firingPull) return;

  if (post_.arena.level.diagnosis == Diagnosis::leverAngle) {
    post_.arena.stage.console(plainNumber(leaning(post_.side, pull_)));
  }
  post_.ready();
}

// How far the finger has gone clockwise since the last event, the short way round. It is measured
// on the screen against a pivot in the field, so the gains allow for where the camera stands.
double PersonAtLever::turnAbout(Vec2 pivot, const Touch& touch) {
  const Vec2 previous = std::exchange(lastTouch_, touch.at);
  // From 179 to -179 degrees the plain difference is -358, which remainder turns into 2.
  return std::remainder(angleOf(touch.at - pivot) - angleOf(previous - pivot), 360);
}

void PersonAtLever::springBack() {
  pull_ = 0;
  sword_.rotation = 0;
}

}  // namespace kingfall
