#pragma once

#include "battle/castles.h"
#include "battle/score.h"
#include "battle/score_popup.h"

namespace kingfall {

// Turns the impacts of balls on the other side's bricks into broken layers and points.
class Damage {
 public:
  Damage(const Arena& arena, Castles& castles, Score& score, ScorePopups& popups);

  void onBallImpact(Side shooter, const Impact& impact);
  // Later impacts count for nothing.
  void stop() { live_ = false; }

 private:
  void countHardContact(Brick& brick);
  void breakBrick(Brick& brick);

  Arena arena_;
  Castles& castles_;
  Score& score_;
  ScorePopups& popups_;
  bool live_ = true;
};

}  // namespace kingfall
