/*
 * Takes a castle from the builder into battle and checks which saved fields a win or a defeat
 * there may change.
 */
#include "support/marksman.h"

namespace kingfall {
namespace {

TEST(CustomBattle, IsWonWithoutMusicAndKeepsOnlyItsOwnBest) {
  Playthrough game{"castlebuilder"};
  game.awaitImage("ok_button").tap("ok_button");
  for (const SeenObject& marker : game.shown("blankbrick")) game.tapAt(marker.screen);
  game.tap("resumeBtn").tap("yes_button").awaitScene("castleplay");
  EXPECT_FALSE(game.musicPlaying());

  // Copied once the battle has begun. Only the two fields below are then brought up to date, so a
  // change to any other, such as a count of wins, fails the comparison.
  Fields expected = game.data().fields();
  ASSERT_TRUE(Marksman{game}.playToTheEnd());
  for (const char* field : {"level_7_score", "blocks_broken"}) {
    expected[field] = game.data().valueOf(field);
    EXPECT_GT(expected[field], 0);
  }
  EXPECT_EQ(game.data().fields(), expected);
  game.tap("back_button").awaitScene("castlebuilder");
}

TEST(CustomBattle, ADefeatIsNotCounted) {
  Playthrough game{"castleplay"};
  game.awaitTurn().strike("king1.png").awaitImage("defeat_title");
  EXPECT_EQ(game.data().get("loss"), 0);
}

}  // namespace
}  // namespace kingfall
