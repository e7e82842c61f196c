#pragma once

#include <functional>

#include "battle/panels.h"
#include "battle/results.h"
#include "battle/score_popup.h"
#include "platform/core/ads.h"

namespace kingfall {

// From the hit on a king to the result panel.
class EndingSequence {
 public:
  EndingSequence(Stage& stage, const Level& level, Score& score, ScorePopups& popups,
                 Panels& panels, Ad& banner, Results& results);

  // `spot` is where the body stands that struck the king.
  void play(Outcome outcome, Vec2 spot, const std::function<void()>& onNoticeClosed);

 private:
  void addFinalScore(Outcome outcome);
  void showPanel(Outcome outcome);

  Stage& stage_;
  const Level& level_;
  Score& score_;
  ScorePopups& popups_;
  Panels& panels_;
  Ad& banner_;
  Results& results_;
  bool newHighScore_ = false;
};

}  // namespace kingfall
