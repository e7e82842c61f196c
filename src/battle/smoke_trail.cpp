#include "battle/smoke_trail.h"

#include <algorithm>

namespace kingfall {

SmokeTrail::SmokeTrail(const Arena& arena, Side side, double gunAngle)
    : side_(side), steering_(arena.level.army(side).shot.steering) {
  const ShotLook& look = arena.level.army(side).shot;
  sprite_ = hold(arena.props[Prop::trails].add<Sprite>(look.trail, Vec2{}, arena.stage.timers));
  sprite_->visible = false;
  // Every sheet is drawn flying right.
  sprite_->rotation = side == Side::home ? 0 : 180;
  if (steering_ == ShotLook::Steering::curving) sprite_->rotation += gunAngle;
  if (look.mirroring == ShotLook::Mirroring::topToBottom) sprite_->scale.y = -1;
}

void SmokeTrail::start() {
  started_ = true;
  sprite_->play();
}

void SmokeTrail::follow(Vec2 ball, double showX) {
  if (following == Following::stops) return;
  sprite_->position = ball;
  if ((ball.x - showX) * facing(side_) > 0) sprite_->visible = true;
  if (following == Following::goesOn && steering_ == ShotLook::Steering::curving) steer();
}

// The smoke does not ask where its ball is heading: it tips over at a pace that suits a usual shot.
void SmokeTrail::steer() {
  double& rotation = sprite_->rotation;
  if (side_ == Side::home) {
    const double limit = 1.2 * (45 - rotation);
    rotation += 0.013 * std::max(0.0, limit - rotation);
  } else if (started_) {
    rotation -= 0.004 * 1.2 * (rotation - 45);
  }
}

}  // namespace kingfall
