/*
 * Adds a side's guns and mounts to the props and keeps each gun's angle beside its picture, so
 * that shots, gunners and the camera work from the same state.
 */
#include "battle/armament.h"

namespace kingfall {

Armament::Armament(const Arena& arena, Side side) : side_(side) {
  const Army& army = arena.level.army(side);
  for (const Gun& gun : army.weapon) {
    // Only the angle takes untouchedAngle; the picture's rotation is first set by aim().
    guns_.push_back({arena.props.add(gun.body), gun.launchOffset, gun.untouchedAngle});
  }
  for (const PropPicture& mount : army.mounts) mounts_.push_back(&arena.props.add(mount));
}

void Armament::aim(std::size_t gun, double rotation) {
  guns_[gun].angle = rotation;
  guns_[gun].image.rotation = rotation;
}

void Armament::aimAll(double rotation) {
  for (std::size_t gun = 0; gun < guns_.size(); ++gun) aim(gun, rotation);
}

Vec2 Armament::toField(std::size_t gun, Vec2 point) const {
  const MountedGun& mounted = guns_[gun];
  // The point is mirrored before it is turned: where facing is -1, (10, 2) becomes (-10, 2).
  // launchOffset is added as it is, neither mirrored nor turned.
  return mounted.image.position + mounted.launchOffset +
         rotated({point.x * facing(side_), point.y}, mounted.angle);
}

Vec2 Armament::direction(std::size_t gun) const {
  return rotated({facing(side_), 0}, angle(gun));
}

void Armament::move(double distance) {
  travel_ += distance;
  for (const MountedGun& gun : guns_) gun.image.position.x += distance;
  for (Image* mount : mounts_) mount->position.x += distance;
}

}  // namespace kingfall
