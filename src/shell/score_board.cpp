/*
 * Builds a page of best scores and stars for each round, and the choice of round that makes a page
 * visible. Closing a page brings the choice back through open().
 */
#include "shell/score_board.h"

#include "progress/campaign.h"
#include "progress/format_thousands.h"
#include "progress/sound_settings.h"
#include "progress/stars.h"

namespace kingfall {

ScoreBoard::ScoreBoard(Stage& stage, const MenuActions& menu)
    : roundChoice_(addRoundChoice(
          stage, [this](int round) { boards_[round - 1]->visible = true; }, menu.closed)) {
  // Added in round order, since the choice's callback finds round 1 at index 0. It must not run
  // before this loop has filled boards_.
  for (int round = 1; round <= roundCount; ++round) boards_.push_back(&addBoard(stage, round));
}

Group& ScoreBoard::addBoard(Stage& stage, int round) {
  Group& board = addRoundPage(stage, round, [this, &stage] {
    open();
    stage.speaker.play(tapSound);
  });
  const PageBox box = roundPageBox(stage.screen);
  const Size table = box.scaled(stage.screen.scaled(0.75, 0.75));
  const Vec2 centre = box.centre();
  board.add({"images/scores.png", table, centre});

  // The table has six rows, of which row 0 is its header.
  const auto inRow = [&](int row, double x) { return centre + table.point(x, (row - 2.5) / 6); };
  const auto addStar = [&](const std::string& image, int row) {
    board.add({"images/" + image, box.scaled({32, 32}), inRow(row, 0.427)});
  };
  addStar("black_star.png", 0);
  for (const CampaignLevel& level : levelsOfRound(round)) {
    const double best = stage.data.valueOf(level.scoreKey);
    // The campaign's first level is told by its address, so levelsOfRound must yield references to
    // campaign()'s own elements, not copies.
    const double fontSize = box.scale() * (&level == &campaign().front() ? 30 : 35);
    auto& score = board.add<Text>(stage.font, formatThousands(best), fontSize, white);
    score.outline = Outline::soft;
    // The slot doubles as the table row, so slot 1 falls just below the header.
    score.position = inRow(level.slot, 0.147);
    addStar(starImage(starGrade(best, starBands(level.slot))), level.slot);
  }
  return board;
}

}  // namespace kingfall
