/*
 * Keeps a signed score and shows it as a number without its sign, which the colour of the frame
 * tells instead. Each change settles the score first, then the frame pictures, then the label,
 * since each depends on what came before.
 */
#include "battle/score.h"

#include <algorithm>
#include <cstdlib>

#include "progress/format_thousands.h"

namespace kingfall {
namespace {

constexpr Vec2 topLeft{0, 0};

}  // namespace

// `frameImage` runs while the members are still being set up. It reads `level_` and `gameScore_`,
// so the class must go on declaring these two before the pictures.
Score::Score(Stage& stage, const Level& level)
    : level_(level),
      scoreborder_(
          stage.hud.add({frameImage("score_border.png"), scoreFrameSize, {0, 0}, topLeft})),
      scoreLabel_(stage.hud.add<Text>(stage.font, "0", 32, level.look.scoreColour)),
      scoreblock_(stage.hud.add({frameImage("score_block.png"), {50, 50}, {-50, 0}, topLeft})),
      centre_(scoreFrameSize.centre()) {
  scoreLabel_.anchor = topLeft;
  centreLabel();
  // The frames that it may change to, in the field and on the panel at the end.
  for (const char* name : {"score_border.png", "score_block.png"}) {
    stage.comingImages.insert(level.look.folder + name);
  }
  stage.comingImages.insert(level.look.folder + level.look.resultScoreFrame);
  if (level.scoring == Scoring::balance) {
    for (const char* colour : {"blue", "red"}) {
      for (const std::string& name :
           {std::string{"score_border.png"}, std::string{"score_block.png"},
            level.look.resultScoreFrame}) {
        stage.comingImages.insert(level.look.folder + colour + name);
      }
    }
  }
}

void Score::add(int points) {
  gameScore_ += points;
  // The loss below zero is forgotten, not owed: 30 less 50 gives 0, and a gain of 10 then shows
  // 10.
  if (level_.scoring == Scoring::floored) gameScore_ = std::max(gameScore_, 0);
  scoreborder_.path = frameImage("score_border.png");
  scoreblock_.path = frameImage("score_block.png");
  scoreLabel_.set(formatThousands(std::abs(gameScore_)), 35);
  centreLabel();
}

// The panel's frame is picked from the score at this moment. `centre_` moves too, so a later `add`
// centres the label here.
void Score::moveToPanel(Group& parent, Vec2 centre) {
  scoreborder_.visible = false;
  scoreblock_.visible = false;
  parent.add({frameImage(level_.look.resultScoreFrame), scoreFrameSize, centre});
  centre_ = centre;
  centreLabel();
  scoreLabel_.toFront();
}

std::string Score::frameImage(const std::string& name) const {
  if (level_.scoring == Scoring::floored || gameScore_ == 0) return level_.look.folder + name;
  return level_.look.folder + (gameScore_ > 0 ? "blue" : "red") + name;
}

// Depends on the label's size, so it must follow every change of text.
void Score::centreLabel() {
  scoreLabel_.position = centre_ - scoreLabel_.size.centre();
}

}  // namespace kingfall
