#include "support/devices.h"
#include "support/saved_game.h"

namespace kingfall {

using namespace std::chrono_literals;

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

// On every screen, each way out's heading sits on the panel's top edge and its answers on the
// bottom one, and the question lies on the panel between them.
TEST(Builder, EachWayOutsPanelHasItsHeadingOnItsTopEdge) {
  for (const Device& device : allDevices()) {
    for (const char* button : {"main_menu", "resumeBtn"}) {
      Playthrough game{{.scene = "castlebuilder", .device = device}};
      edit(game).tap(button);
      SCOPED_TRACE(testing::Message()
                   << button << " at " << device.pixels.width << " by " << device.pixels.height);
      const SeenObject panel = game.shown("selection_bg").at(0);
      const SeenObject heading = game.shown("custom.png").at(0);
      const SeenObject question = game.shown("_building").at(0);
      const Vec2 half = panel.size().centre();
      EXPECT_NEAR(heading.screen.y, panel.screen.y - half.y, 0.01);
      const Vec2 reach = question.size().centre();
      EXPECT_TRUE(std::abs(question.screen.x - panel.screen.x) <= half.x - reach.x &&
                  std::abs(question.screen.y - panel.screen.y) <= half.y - reach.y);
      EXPECT_FALSE(boxesOverlap(question, heading));
      for (const char* answer : {"yes_button", "no_button"}) {
        EXPECT_NEAR(game.find(answer).screen.y, panel.screen.y + half.y, 0.01) << answer;
        EXPECT_FALSE(boxesOverlap(question, game.find(answer))) << answer;
      }
    }
  }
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

// Screens whose pixels to a unit lie between those of the pictures' files, too.
std::vector<Device> devicesAndScales() {
  std::vector<Device> devices = allDevices();
  devices.insert(devices.end(), {{"iPhone", {1334, 750}}, {"desktop", {1680, 945}}});
  return devices;
}

// On every screen the king stands whole on the turf beside the castle, at one size in the
// castle's own scale, clear of the cells, the budgets, the corner buttons and the screen's edges.
// Until the instructions have gone he is not shown, rather than cut by their page.
TEST(Builder, TheKingStandsBesideTheCastleAtOneSizeOnEveryScreen) {
  for (const Device& device : devicesAndScales()) {
    Playthrough game{{.scene = "castlebuilder", .device = device}};
    SCOPED_TRACE(testing::Message()
                 << "at " << device.pixels.width << " by " << device.pixels.height);
    EXPECT_FALSE(game.awaitImage("ok_button").shows("king1"));
    edit(game);
    const SeenObject king = game.shown("king1").at(0);
    const Size screen = game.stage().screen;
    const Vec2 low = king.screen - king.size().centre();
    const Vec2 high = king.screen + king.size().centre();
    EXPECT_NEAR(high.y, screen.height / 2 + 132, 0.01) << "on the turf";
    EXPECT_NEAR(king.size().height, 55, 0.01);
    EXPECT_NEAR(king.size().width / king.size().height, 46.0 / 73, 1e-9);
    EXPECT_GE(low.y, game.find("resumeBtn").screen.y + 24);
    EXPECT_LT(high.x, screen.width);
    for (const char* other : {"brick", "count_badge", "main_menu", "resumeBtn"}) {
      for (const SeenObject& object : game.shown(other)) {
        EXPECT_FALSE(boxesOverlap(king, object)) << other;
        if (std::string{other} == "brick") {
          EXPECT_GT(low.x, object.screen.x + object.size().width / 2) << "right of the castle";
        }
      }
    }
  }
}

// The stock of bricks stands on the turf beside him, whole and clear of him, on every screen with
// room for it, the desktop's and the wider phones', and is not shown on the others.
TEST(Builder, TheStockOfBricksStandsWholeBesideTheKingOrNotAtAll) {
  for (const Device& device : devicesAndScales()) {
    Playthrough game{{.scene = "castlebuilder", .device = device}};
    const Size screen = game.stage().screen;
    SCOPED_TRACE(testing::Message() << "at " << screen.width << " units wide");
    const SeenObject king = edit(game).shown("king1").at(0);
    const std::vector<SeenObject> stock = game.shown("build_stock");
    EXPECT_EQ(stock.size(), screen.width >= 568 ? 1 : 0);
    for (const SeenObject& bricks : stock) {
      const Vec2 low = bricks.screen - bricks.size().centre();
      const Vec2 high = bricks.screen + bricks.size().centre();
      EXPECT_LE(high.x, screen.width);
      EXPECT_GT(low.x, king.screen.x + king.size().width / 2);
      EXPECT_NEAR(high.y, screen.height / 2 + 132, 0.01) << "on the turf";
    }
  }
}

// And he is drawn from the smallest of his picture's files that has as many pixels as he covers.
TEST(DrawingTheBuilder, TheKingComesFromTheSmallestFileThatHasAsManyPixelsAsHeCovers) {
  for (const Device& device : devicesAndScales()) {
    Playthrough game{{.scene = "castlebuilder", .device = device}};
    SCOPED_TRACE(testing::Message()
                 << "at " << device.pixels.width << " by " << device.pixels.height);
    const SeenObject king = edit(game).shown("king1").at(0);
    sdl::Window& window = game.window();
    window.paint(game.runtime());
    const Size pixels = window.pixels();
    const Size screen = game.stage().screen;
    const double scale = std::min(pixels.width / screen.width, pixels.height / screen.height);
    const Size drawn = king.size().scaled(scale, scale);
    const std::optional<Size> texels = window.texelsOf(king.image()->path);
    ASSERT_TRUE(texels);
    EXPECT_GE(texels->width, drawn.width);
    EXPECT_GE(texels->height, drawn.height);
    EXPECT_TRUE(texels->width / 2 < drawn.width || texels->width <= 46)
        << "the smallest that serves";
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
