#include "support/saved_game.h"

namespace kingfall {
namespace {

using testing::ElementsAre;

// A place in the builder, by its offset from the screen's centre.
Vec2 slot(double x, double y) {
  return {285 + x, 160 + y};
}

Playthrough& edit(Playthrough& game) {
  return game.awaitImage("ok_button").tap("ok_button");
}

TEST(Builder, StoresEachSlotUnderItsName) {
  Playthrough game{"castlebuilder"};
  edit(game);
  for (const auto& [field, at] :
       std::vector<std::pair<std::string, Vec2>>{{"bricksfront00", slot(-146, 48)},
                                                 {"bricksfront10", slot(-170, -24)},
                                                 {"brickssecond11", slot(-122, -72)},
                                                 {"bricksthird3", slot(70, 72)},
                                                 {"bricksfourth4", slot(-26, -24)},
                                                 {"bricksfifth9", slot(190, 72)}}) {
    EXPECT_EQ(game.tapAt(at).data().get(field), 1) << field;
  }
  EXPECT_THAT(game.texts(), ElementsAre("14", "15", "15", "11", "15"));
}

TEST(Builder, TakesNoMoreBricksThanASectionsBudget) {
  Playthrough game{"castlebuilder"};
  for (const SeenObject& marker : edit(game).shown("blankbrick")) game.tapAt(marker.screen);
  EXPECT_THAT(game.texts(), ElementsAre("0", "0", "0", "0", "0"));
  EXPECT_EQ(game.shown("blankbrick").size(), 99 - 76);

  game.tapAt(slot(-146, 120));
  EXPECT_EQ(game.data().get("bricksfront1"), 0);
  EXPECT_EQ(game.data().get("frontbrickcount"), 1);
}

TEST(Builder, NoTapChangesASlotUnseen) {
  Playthrough game{"castlebuilder"};
  const Fields before = game.data().fields();
  game.wait(1100ms).tapAt(slot(-146, 48)).awaitImage("ok_button").tapAt(slot(-146, 48));
  edit(game).tap("resumeBtn").tapAt(slot(-26, -24));
  game.tapAt(slot(70, 80));  // on NO, over a slot
  EXPECT_FALSE(game.shows("no_button"));
  EXPECT_EQ(game.data().fields(), before);

  game.tap("main_menu").tapAt(slot(-194, 48));
  EXPECT_EQ(game.data().get("bricksfront02"), 1) << "it shows beside the dialog";
}

TEST(Builder, QuittingDiscardsTheCastle) {
  Playthrough game{"castlebuilder"};
  edit(game).tapAt(slot(-146, 120)).tap("main_menu").tap("yes_button").awaitScene("mainmenu");
  EXPECT_EQ(game.data().get("bricksfront1"), 0);
  EXPECT_EQ(game.data().get("frontbrickcount"), 16);
}

TEST(Builder, TheCastleGoesIntoBattleAndComesBackAsItWas) {
  const SavedGame saved{{{"bricksfifth1", 7}}};
  Playthrough game{saved.start("castlebuilder")};
  edit(game).tapAt(slot(-170, -24)).tap("resumeBtn").tap("yes_button").awaitScene("castleplay");

  // A field that is neither 0 nor 1 stands in battle, though the builder shows it empty.
  const auto bricks = game.shown("darkbrownbrick1");
  ASSERT_EQ(bricks.size(), 2);
  EXPECT_EQ(bricks[0].at(), (Vec2{-269, 88}));
  EXPECT_EQ(bricks[1].at(), (Vec2{147, 280}));

  edit(game.awaitTurn().tap("pauseBtn").tap("back_button").awaitScene("castlebuilder"));
  EXPECT_EQ(game.shown("darkbrownbrick1").size(), 1);
  EXPECT_EQ(game.find("darkbrownbrick1").screen, slot(-170, -24));
  EXPECT_THAT(game.texts(), ElementsAre("15", "16", "16", "12", "16"));
}

}  // namespace
}  // namespace kingfall
