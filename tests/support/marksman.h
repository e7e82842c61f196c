#pragma once

#include <optional>

#include "battle/side.h"
#include "support/playthrough.h"

namespace kingfall {

// A player who knows nothing but what the screen shows and does nothing but touch it. The first
// shot tells how fast a ball flies; from then on every gun is aimed straight at the other king.
class Marksman {
 public:
  explicit Marksman(Playthrough& game, Side side = Side::home) : game_(game), side_(side) {}

  // Every gun, in degrees above the horizontal.
  void aim(double elevation);
  // Pulls the lever this far and lets go, or touches the fire button.
  void fire(double pull = 63);

  void takeTurn();
  // Until a king is struck and a panel shows. Returns whether it is the panel of a victory.
  bool playToTheEnd();

 private:
  std::vector<SeenObject> guns() const;
  void raise(const SeenObject& gun, double elevation);
  Vec2 drag(const SeenObject& control, double rotation, double gain);
  double elevationToHit(Vec2 offset) const;

  Playthrough& game_;
  Side side_;
  std::optional<double> ballSpeed_;
  int turns_ = 0;
};

// Waits until someone has the controls, and returns false if the battle ends instead.
bool awaitTurnOrEnd(Playthrough& game);

// Plays the present battle, again if need be, until it is won. Returns how many tries were lost.
int winBattle(Playthrough& game);

// A two-player match to its end, in which one side aims and the other only drops its balls.
void playMatch(Playthrough& game, Side winner);

}  // namespace kingfall
