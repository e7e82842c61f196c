/*
 * Draws a place and an angle for the tank, drives there, then turns all guns together by a degree
 * a frame until they match.
 */
#include "battle/gunners/computer_in_tank.h"

#include <algorithm>
#include <cmath>

namespace kingfall {
namespace {

constexpr double driveStep = 5;

}  // namespace

void ComputerInTank::setAiming(bool aiming) {
  if (!aiming) return steering_.cancel();
  Stage& stage = post_.arena.stage;
  // The drive limit may lie on either side of the rearmost place, depending on which way the tank
  // faces.
  const auto [low, high] = std::minmax({tank_.driveLimit(), tank_.rearmost()});
  targetAngle_ = leaning(post_.side, stage.random.draw(post_.arena.level.opponent.enemyAngle));
  targetX_ = stage.random.draw({static_cast<int>(low), static_cast<int>(high)});
  steering_ = stage.everyFrame.add([this] { driveAndAim(); });
  driveAndAim();
}

double ComputerInTank::onFire() {
  return post_.arena.stage.random.draw(post_.arena.level.opponent.enemyForce);
}

void ComputerInTank::driveAndAim() {
  Armament& guns = post_.armament;
  const auto wayLeft = [&] { return targetX_ - guns.image(0).position.x; };
  if (std::abs(wayLeft()) >= driveStep) tank_.drive(std::copysign(driveStep, wayLeft()));
  // Measured again after the step: from 12 units, 7 are left and the frame ends; the next leaves
  // 2, and aiming starts.
  if (std::abs(wayLeft()) >= driveStep) return;

  if (guns.angle(0) == targetAngle_) return post_.ready();
  guns.aimAll(guns.angle(0) + std::copysign(1, targetAngle_ - guns.angle(0)));
}

}  // namespace kingfall
