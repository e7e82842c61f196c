#include "support/devices.h"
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
  EXPECT_EQ(game.data().get("bricksfront02"), 0) << "the dialog hides the castle";
}

TEST(Builder, EitherDialogHidesTheWholeCastleUntilItsNo) {
  Playthrough game{"castlebuilder"};
  edit(game).tapAt(slot(-146, 120));
  const auto castleShown = [&game] {
    return game.shown("brick").size() + game.shown("count_badge").size() + game.texts().size();
  };
  const std::size_t editing = castleShown();
  for (const char* button : {"main_menu", "resumeBtn"}) {
    EXPECT_EQ(game.tap(button).shown("custom.png").size(), 1);
    EXPECT_EQ(castleShown(), 0) << button;
    game.tap("no_button");
    EXPECT_EQ(castleShown(), editing) << button;
  }
  EXPECT_THAT(game.texts(), ElementsAre("15", "16", "16", "12", "16"));
}

// Whatever the screen and however many digits.
TEST(Builder, EachBudgetStandsInTheMiddleOfItsBadgeClearOfTheCells) {
  for (const Device& device : allDevices()) {
    Playthrough game{{.scene = "castlebuilder", .device = device}};
    edit(game);
    const Vec2 centre = game.stage().screen.centre();
    for (const double x : {-194, -170, -146}) {
      for (const double y : {120, 96, 72}) game.tapAt(centre + Vec2{x, y});
    }
    const std::vector<SeenObject> badges = game.shown("count_badge");
    const std::vector<SeenObject> labels =
        game.objects([](const SeenObject& object) { return object.visible && object.text(); });
    ASSERT_EQ(badges.size(), 5);
    ASSERT_EQ(labels.size(), 5);
    EXPECT_EQ(labels[0].text()->content(), "7");
    for (std::size_t i = 0; i < badges.size(); ++i) {
      EXPECT_THAT(labels[i].screen, IsAt(badges[i].screen)) << labels[i].text()->content();
      for (const SeenObject& cell : game.shown("brick")) {
        const Vec2 gap = badges[i].screen - cell.screen;
        EXPECT_TRUE(std::abs(gap.x) >= 40 || std::abs(gap.y) >= 40)
            << "badge " << i << " on a cell at " << device.pixels.width;
      }
      EXPECT_GE(badges[i].screen.y - 28, 0);
    }
  }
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
