#pragma once

#include "battle/level.h"
#include "platform/core/stage.h"

namespace kingfall {

// The box of the score's frame, from the screen's top-left corner.
constexpr Size scoreFrameSize{170, 50};
// That box and a gap beside and below it, which what comes near the frame keeps out of.
constexpr Size clearOfScoreFrame{scoreFrameSize.width + 2, scoreFrameSize.height + 2};

// The battle's score, in its frame in the screen's corner.
class Score {
 public:
  Score(Stage& stage, const Level& level);

  int value() const { return gameScore_; }
  void add(int points);

  // The frame in the corner, which the score stands on.
  const Image& frame() const { return scoreborder_; }

  // Moves the score from the corner into a result panel's own frame, added to `parent`.
  void moveToPanel(Group& parent, Vec2 centre);

 private:
  std::string frameImage(const std::string& name) const;
  void centreLabel();

  const Level& level_;
  int gameScore_ = 0;
  Image& scoreborder_;
  Text& scoreLabel_;
  Image& scoreblock_;  // continues the frame into the screen's margin
  Vec2 centre_;
};

}  // namespace kingfall
