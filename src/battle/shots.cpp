/*
 * Takes each ball through a cycle: put away, set at its start with a fresh trail, launched after
 * its barrel's delay, followed by its trail every frame, and put away again. All balls are made in
 * the constructor and used again for each shot. Timers and the frame callback hold `this` and
 * references to the balls, so neither may change address while these can still run.
 */
#include "battle/shots.h"

#include <algorithm>
#include <set>

namespace kingfall {

using namespace std::chrono_literals;

namespace {

constexpr PerSide<Prop> ballsProp{Prop::homeBalls, Prop::enemyBalls};
constexpr int fadeSteps = 10;

// `launch` undoes all three settings. The position stays, so `park` can still place a blast there.
void putAway(Body& ball) {
  ball.setType(Body::Type::fixed);
  ball.setActive(false);
  ball.shape().visible = false;
}

}  // namespace

Shots::Shots(const Arena& arena, Side side, const Armament& armament,
             const std::function<void(const Impact&)>& onImpact)
    : arena_(arena), side_(side), army_(arena.level.army(side)), armament_(armament) {
  for (std::size_t gun = 0; gun < army_.weapon.size(); ++gun) {
    for (const Barrel& barrel : army_.weapon[gun].barrels) {
      const Ball& ball = barrel.ball;
      Image& image = arena.props[ballsProp[side]].add(
          {ball.image, {2 * ball.radius, 2 * ball.radius}, armament.toField(gun, barrel.start)});
      Body& body = arena.stage.physics.addCircle(image, ball.radius, ball.substance);
      body.makeBullet();
      body.onImpact(onImpact);
      putAway(body);
      // A deque builds its elements in place and never shifts them as it grows. A vector would
      // need to move them, which the trail inside forbids. The order is gun by gun, so the front
      // ball is the first barrel of the first gun.
      balls_.emplace_back(barrel, gun, body);
    }
  }
  arena.stage.expectedImages.insert(
      {army_.shot.flash.sheet, army_.shot.trail.sheet, army_.shot.blast.sheet});
  arena.stage.speaker.load(arena.level.sounds.explosion);
  arena.stage.everyFrame.add([this] { moveTrails(); });
}

void Shots::fire(double force) {
  Stage& stage = arena_.stage;
  if (!army_.shot.consoleLine.empty()) stage.console(army_.shot.consoleLine);

  std::set<Time> reports;  // barrels that fire together make one bang
  for (LoadedBall& ball : balls_) {
    const Barrel& barrel = ball.barrel;
    // A barrel with its own draw ignores both the shot's force and the factor, and each such ball
    // draws separately. Otherwise a force of 100 with a factor of 0.5 gives 50.
    const double strength = barrel.force.ownDraw ? stage.random.draw(*barrel.force.ownDraw)
                                                 : force * barrel.force.factor;
    const Vec2 push = armament_.direction(ball.gun) * strength;
    prepare(ball);
    // The push is fixed now, from the present aim. Turning the gun during the delay does not alter
    // it, though the flash takes its angle at launch.
    stage.timers.after(barrel.delay, [this, &ball, push] { launch(ball, push); });
    reports.insert(barrel.delay);
  }
  for (const Time delay : reports) {
    stage.timers.after(delay, [this] { arena_.stage.speaker.play(arena_.level.sounds.explosion); });
  }
}

// A ball waits at its start, where the camera counts it already. Its trail fades by the shot's
// clock, so that of a later ball is seen for less long.
void Shots::prepare(LoadedBall& ball) {
  ball.body.moveTo(armament_.toField(ball.gun, ball.barrel.start));
  // Replacing a trail left from the last shot destroys it first, which takes its smoke off the
  // field.
  ball.trail.emplace(arena_, side_, armament_.angle(ball.gun));

  Timers& timers = arena_.stage.timers;
  timers.after(army_.shot.trailFadeAt, [&timers, &ball] {
    timers.repeat(ball.barrel.trailFadePeriod, fadeSteps, [&ball](int step) {
      if (ball.trail) ball.trail->fade(0.095);
      if (step == fadeSteps) ball.trail.reset();
    });
  });
}

void Shots::launch(LoadedBall& ball, Vec2 force) {
  ball.body.setType(Body::Type::dynamic);
  ball.body.setActive(true);
  ball.body.push(force);
  ball.body.shape().visible = true;
  // With a long delay the fade may already have ended and removed the trail.
  if (ball.trail) ball.trail->start();
  showFlash(ball);
  arena_.props.raise(army_.raises.atShot);
  arena_.props.raise(ball.barrel.alsoRaises);
}

void Shots::showFlash(const LoadedBall& ball) {
  if (!ball.barrel.flash) return;
  const ShotLook& look = army_.shot;
  Sprite& flash = arena_.stage.playSprite(
      arena_.props[Prop::flashes], look.flash, armament_.toField(ball.gun, *ball.barrel.flash),
      look.trailFadeAt + fadeSteps * ball.barrel.trailFadePeriod);
  flash.rotation = armament_.angle(ball.gun) + look.flashTurn;
  flash.scale = {1.5, 1.5};
}

void Shots::moveTrails() {
  const ShotLook& look = army_.shot;
  bool lifted = false;
  for (LoadedBall& ball : balls_) {
    if (!ball.trail) continue;
    ball.trail->follow(ball.position(), look.trailShowX + armament_.travel());
    if (ball.trail->following == Following::stops) continue;
    // One trail is enough to raise the props. With `fromLaunch` it counts as soon as it exists,
    // even while its ball still waits for its delay.
    lifted = lifted || look.lift == ShotLook::Lift::fromLaunch || ball.trail->shown();
  }
  if (lifted) arena_.props.raise(army_.raises.inFlight);
}

void Shots::park() {
  for (const LoadedBall& ball : balls_) {
    putAway(ball.body);
    arena_.stage.playSprite(arena_.props[Prop::blasts], army_.shot.blast, ball.position(), 1005ms);
  }
  arena_.props.raise(army_.raises.atParking);
}

// Needs at least one ball. Multiplying by the facing makes the furthest ball the largest on either
// side: enemy balls at 300 and 200 compare as -300 and -200, so 200 leads. A height of 100 gives a
// y offset of 37 - 20 = 17.
Vec2 Shots::view() const {
  const LoadedBall& leadingBall = *std::ranges::max_element(
      balls_, {}, [this](const LoadedBall& ball) { return ball.position().x * facing(side_); });

  double height = balls_.front().position().y;
  if (army_.shot.cameraHeight == ShotLook::CameraHeight::meanOfBalls) {
    double sum = 0;
    for (const LoadedBall& ball : balls_) sum += ball.position().y;
    height = sum / static_cast<double>(balls_.size());
  }
  return {army_.shot.cameraAnchor - leadingBall.position().x, 37 - height / 5};
}

void Shots::onKingStruck(Outcome outcome) {
  const auto& rules = army_.shot.trailsAtEnd;
  for (std::size_t i = 0; i < balls_.size(); ++i) {
    // The last rule serves all further balls: with two rules, four balls use 0, 1, 1, 1. There
    // must be at least one rule, or the subtraction wraps round.
    auto& trail = balls_[i].trail;
    if (trail) trail->following = rules[std::min(i, rules.size() - 1)][outcome];
  }
}

}  // namespace kingfall
