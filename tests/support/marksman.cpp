/*
 * Plays battles through the game's own controls, for one side or both. A turn picks the guns,
 * works out an elevation from the last ball's speed, raises the guns by pad or by drag, fires, and
 * measures the new ball for the next turn. The loops below repeat such turns until the game shows
 * a result or a limit is reached.
 */
#include "support/marksman.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace kingfall {
namespace {

constexpr double gravity = 9.8 * 40;
constexpr int mostTurns = 80;

bool hasPad(const Playthrough& game) {
  return game.shows("fire_button");
}

}  // namespace

void Marksman::aim(double elevation) {
  for (const SeenObject& gun : guns()) raise(gun, elevation);
}

void Marksman::fire(double pull) {
  if (hasPad(game_)) {
    game_.tap("fire_button");
  } else if (side_ == Side::home) {
    // The two swords turn opposite ways, hence the signs of the pull; the negative gain below also
    // turns the finger against the enemy's sword.
    game_.liftAt(drag(game_.find("/sword_small"), -pull, 1.2));
  } else {
    game_.liftAt(drag(game_.find("enemy_sword_small"), pull, -35));
  }
}

void Marksman::takeTurn() {
  // A little high or low by turns, since one exact line may end on the edge of a hole.
  constexpr std::array offsets{0, 0, 0, -16, 0, 16};
  // Y grows downwards here, so of each six shots the fourth aims 16 above the king and the sixth
  // 16 below.
  const Vec2 target = game_.find(side_ == Side::home ? "king2.png" : "king1.png").at() +
                      Vec2{0, 1} * offsets.at(turns_++ % offsets.size());
  for (const SeenObject& gun : guns()) raise(gun, elevationToHit(target - gun.at()));
  fire();

  game_.awaitImage("/ball");
  ballSpeed_ = length(game_.body(game_.shown("/ball").front()).velocity());
}

bool Marksman::playToTheEnd() {
  game_.awaitTurn();
  do {
    takeTurn();
  } while (awaitTurnOrEnd(game_) && turns_ < mostTurns);
  return game_.shows("win_bg") || game_.shows("ok_button");
}

std::vector<SeenObject> Marksman::guns() const {
  std::vector<SeenObject> found = game_.shown(hasPad(game_) ? "/cannon_barrel" : "cannon.png");
  // With a pad, the barrel lowest on the screen is the one used.
  if (hasPad(game_))
    return {*std::ranges::max_element(found, {}, [](auto& gun) { return gun.at().y; })};
  std::erase_if(found, [](const SeenObject& gun) { return !gun.touchable(); });
  return found;
}

void Marksman::raise(const SeenObject& gun, double elevation) {
  const double rotation = leaning(side_, elevation);
  if (!hasPad(game_)) {
    game_.liftAt(drag(gun, rotation, side_ == Side::home ? 0.9 : 20));
  } else if (std::round(rotation) != gun.shape->rotation) {
    // The wait is for an exact match with a whole number, so a wanted 14.6 holds the button until
    // the barrel reads 15.
    game_.press(rotation < gun.shape->rotation ? "/up.png" : "/down.png");
    game_.until([&] { return gun.shape->rotation == std::round(rotation); }).liftAt({0, 0});
  }
}

// Leads the finger round the control's pivot until it stands as wanted; the finger stays down.
Vec2 Marksman::drag(const SeenObject& control, double rotation, double gain) {
  Vec2 finger = control.screen;
  game_.touch(Touch::Phase::began, finger);
  game_.until([&] {
    const double remaining = rotation - control.shape->rotation;
    // The step shrinks with what remains, so the control settles and does not swing past: at a
    // gain of 0.9, 9 left is cut to a step of 2, while 0.9 left gives 1.
    finger = control.at() + rotated(finger - control.at(), std::clamp(remaining / gain, -2.0, 2.0));
    game_.runtime().touch({Touch::Phase::moved, finger});
    return std::abs(remaining) < 0.001;
  });
  return finger;
}

// The flatter of the two arcs through the point.
double Marksman::elevationToHit(Vec2 offset) const {
  // No ball has been measured before the first shot, so that one goes at a fixed 15.
  if (!ballSpeed_) return 15;
  const double range = std::abs(offset.x);
  const double speedSquared = *ballSpeed_ * *ballSpeed_;
  const double reach = speedSquared * speedSquared -
                       gravity * (gravity * range * range - 2 * offset.y * speedSquared);
  // At speed 400 and a level target 200 away, this gives about 14.7 degrees. Beyond reach the root
  // would be of a negative number; taking 0 instead still gives an angle to fire at.
  return angleOf({gravity * range, speedSquared - std::sqrt(std::max(reach, 0.0))});
}

bool awaitTurnOrEnd(Playthrough& game) {
  game.until([&] {
    game.frames(5);
    return game.controlsOn() || game.resultShows() || game.shows("ok_button");
  });
  return game.controlsOn();
}

int winBattle(Playthrough& game) {
  const std::string scene = game.scene();
  for (int losses = 0; losses < 8; ++losses) {
    // A new Marksman for each try starts its turn count and ball speed afresh. The result is the
    // number of losses before the win, 0 to 7; an eighth loss throws.
    if (Marksman{game}.playToTheEnd()) return losses;
    game.tap("replay_level").awaitScene("reloader").awaitScene(scene);
  }
  throw std::runtime_error{"Could not win " + scene};
}

void playMatch(Playthrough& game, Side winner) {
  PerSide<Marksman> players{Marksman{game, Side::home}, Marksman{game, Side::enemy}};
  game.awaitTurn();
  Side side = Side::home;
  for (int turn = 0; turn < mostTurns && awaitTurnOrEnd(game); ++turn, side = opposite(side)) {
    if (side == winner) {
      players[side].takeTurn();
    } else {
      // The side meant to lose still has to fire, with no pull and no aiming, to pass the turn on.
      players[side].fire(0);
    }
  }
}

}  // namespace kingfall
