/*
 * Moves a tank's hull together with the side's guns and shows its rolling wheels by switching
 * between numbered pictures.
 */
#include "battle/gunners/tank.h"

namespace kingfall {
namespace {

constexpr PerSide<Prop> hullProp{Prop::homeMount, Prop::enemyMount};
constexpr int wheelPhases = 4;

}  // namespace

Tank::Tank(const Post& post)
    : post_(post),
      values_(post.army().tank.value()),
      hull_(post.arena.props[hullProp[post.side]].add(values_.hull)) {
  showWheelPhase();
}

double Tank::driveLimit() const {
  // Looked up at each call, so the limit follows the state of the deck.
  return values_.driveLimits.at(post_.castles.intactDeck(post_.side));
}

void Tank::drive(double distance) {
  hull_.position.x += distance;
  post_.armament.move(distance);
  // Adding 3 modulo 4 steps back by one without going negative: 0 becomes 3.
  wheelPhase_ = (wheelPhase_ + (distance > 0 ? 1 : wheelPhases - 1)) % wheelPhases;
  showWheelPhase();
  post_.arena.props.raise(post_.army().raises.atDrive);
}

void Tank::showWheelPhase() {
  hull_.path = values_.hull.path + std::to_string(wheelPhase_ + 1) + ".png";
}

}  // namespace kingfall
