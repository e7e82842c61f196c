/*
 * Wins the four rounds of the campaign by touches, two in each of two games that share one saved
 * record, then tries the extra modes. The first game is destroyed before the second starts, so the
 * later rounds build on what was saved. The record is read from disk once both are gone.
 */
#include "progress/campaign.h"

#include "shell/menu_overlay.h"
#include "support/marksman.h"
#include "support/saved_game.h"

namespace kingfall {
namespace {

// From the title screen and back to it.
int winRound(Playthrough& game, int round) {
  int losses = 0;
  game.tap("playButton").tap(numberButton(round)).tap(numberButton(1));
  for (const CampaignLevel& level : levelsOfRound(round)) {
    losses += winBattle(game.awaitScene(level.scene));
    // The last level of a round has no next one, so the round's closing message is awaited
    // instead.
    if (nextInRound(level)) game.tap("next_level");
  }
  EXPECT_TRUE(game.shows(round == roundCount ? "level20msg" : "_unlocked"));
  game.tap("ok_button").tap("main_menu").awaitScene("mainmenu");
  return losses;
}

TEST(WholeGame, IsPlayedFromTheSplashToTheExtraModesByTouchesAlone) {
  const SavedGame saved;
  int losses = 0;
  {
    Playthrough game{saved.start()};
    game.awaitScene("mainmenu");
    losses += winRound(game, 1);
    losses += winRound(game, 2);
  }
  {
    Playthrough game{saved.start()};
    game.awaitScene("mainmenu");
    losses += winRound(game, 3);
    // Three rounds won do not yet offer building; the same button does after the fourth.
    EXPECT_FALSE(game.tap("helpButton").shows("build_button"));
    losses += winRound(game.tap("closebtn"), 4);

    game.tap("helpButton").tap("build_button").awaitImage("ok_button").tap("ok_button");
    for (const SeenObject& marker : game.shown("blankbrick")) game.tapAt(marker.screen);
    // This battle's losses are dropped, as the total checked below is summed over the four rounds
    // alone.
    winBattle(game.tap("resumeBtn").tap("yes_button").awaitScene("castleplay"));
    game.tap("main_menu").awaitScene("mainmenu");

    playMatch(game.tap("helpButton").tap("onevsone.png").awaitScene("onevsone"), Side::home);
  }

  const Fields record = saved.onDisk();
  for (const CampaignLevel& level : campaign()) {
    EXPECT_GE(record.at(level.scoreKey), 25'000) << level.scene;
    EXPECT_EQ(record.at(unlockKey(level)), 1) << level.scene;
  }
  EXPECT_EQ(record.at("wins"), 20);
  EXPECT_EQ(record.at("loss"), losses);
  EXPECT_GE(record.at("level_7_score"), 25'000);
  EXPECT_GE(record.at("versushighscore"), 25'000);
  EXPECT_GT(record.at("blocks_broken"), 22);
  EXPECT_EQ(record.at("frontbrickcount"), 16);
}

}  // namespace
}  // namespace kingfall
