/*
 * Draws a force and target angles when aiming starts, turns the guns by a degree a frame, and
 * reports ready once they are all within tolerance.
 */
#include "battle/gunners/computer_at_cannons.h"

#include <cmath>

namespace kingfall {

void ComputerAtCannons::setAiming(bool aiming) {
  if (!aiming) return swivel_.cancel();
  draw(values_.enemyForce, values_.enemyAngle);
  swivel_ = post_.arena.stage.everyFrame.add([this] { aimEnemyCannon(); });
  // The subscription has to exist before this call, which may report ready at once and so cancel
  // it.
  aimEnemyCannon();
}

double ComputerAtCannons::onFire() {
  if (values_.rerollAtFire) draw(values_.rerollAtFire->force, values_.rerollAtFire->angle);
  // Closes the last degree that the tolerance left open, or jumps to newly drawn targets.
  for (std::size_t gun = 0; gun < targets_.size(); ++gun) post_.armament.aim(gun, targets_[gun]);
  return force_;
}

void ComputerAtCannons::draw(Range force, Range angle) {
  Random& random = post_.arena.stage.random;
  force_ = random.draw(force);
  int elevation = random.draw(angle);
  targets_ = {leaning(post_.side, elevation)};
  for (const Range difference : values_.higherGuns) {
    // Differences add up: 30, then 5 and 4, gives 30, 35 and 39.
    elevation += random.draw(difference);
    targets_.push_back(leaning(post_.side, elevation));
  }
}

void ComputerAtCannons::aimEnemyCannon() {
  const bool exact = values_.aim == Opponent::Aim::exact;
  const double tolerance = exact ? 0 : 1;
  Armament& guns = post_.armament;
  for (std::size_t gun = 0; gun < targets_.size(); ++gun) {
    const double remaining = targets_[gun] - guns.angle(gun);
    if (std::abs(remaining) <= tolerance) continue;
    guns.aim(gun, guns.angle(gun) + std::copysign(1, remaining));
    // An exact gunner takes one more frame to see that the gun is on target.
    if (exact || std::abs(remaining) - 1 > tolerance) return;
  }
  post_.ready();
}

}  // namespace kingfall
