#include "platform/folders.h"
#include "shell/config.h"
#include "support/devices.h"
#include "support/pictures.h"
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

// The king beside the castle stands in the backdrop. On the narrowest screen, the iPad's, nothing
// inked there runs into the cells or is cut by the screen's right edge, in the rows above the turf.
TEST(Builder, TheKingStandsClearOfTheCastleAndWholeOnTheNarrowestScreen) {
  Playthrough game{{.scene = "castlebuilder", .device = {"iPad", {2048, 1536}}}};
  edit(game);
  const double screenRight = game.stage().screen.width;
  double castleRight = 0;
  double castleTop = screenRight;
  double castleBottom = 0;
  for (const SeenObject& cell : game.shown("brick")) {
    castleRight = std::max(castleRight, cell.screen.x + cell.size().width / 2);
    castleTop = std::min(castleTop, cell.screen.y - cell.size().height / 2);
    castleBottom = std::max(castleBottom, cell.screen.y + cell.size().height / 2);
  }
  const SeenObject backdrop = game.find("build_bg");
  const auto picture = loadPicture(findAssetsFolder(applicationName) / backdrop.image()->path);
  ASSERT_EQ(picture->w, backdrop.size().width) << "a pixel a unit";
  const Vec2 corner = backdrop.screen - backdrop.size().centre();

  // Pixels of the figures' ink between these two screen columns.
  const auto inkBetween = [&](double left, double right) {
    constexpr Colour ink{51, 32, 26};
    constexpr int turf = 8;
    int found = 0;
    for (auto y = static_cast<std::ptrdiff_t>(castleTop - corner.y);
         y < castleBottom - turf - corner.y; ++y) {
      const auto* row = static_cast<const Uint8*>(picture->pixels) + y * picture->pitch;
      for (auto x = static_cast<std::ptrdiff_t>(left - corner.x); x < right - corner.x; ++x) {
        const Uint8* pixel = row + 4 * x;
        found += std::abs(pixel[0] - ink.red) < 40 && std::abs(pixel[1] - ink.green) < 40 &&
                 std::abs(pixel[2] - ink.blue) < 40;
      }
    }
    return found;
  };
  constexpr double gap = 3;
  EXPECT_GT(inkBetween(castleRight + gap, screenRight - gap), 50) << "the king";
  EXPECT_EQ(inkBetween(castleRight - gap, castleRight + gap), 0) << "at the castle's side";
  EXPECT_EQ(inkBetween(screenRight - gap, screenRight + gap), 0) << "at the screen's edge";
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
