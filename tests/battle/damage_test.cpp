#include <algorithm>
#include <array>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>

#include "support/battles.h"
#include "support/devices.h"
#include "support/marksman.h"
#include "support/playthrough.h"

namespace kingfall {

using namespace std::chrono_literals;

namespace {

using testing::ElementsAre;

// Level 2, with a ball of either side that the test throws where it likes.
class Bricks : public testing::Test {
 protected:
  static constexpr Vec2 enemyCell{2031, 184};  // the top of the enemy's front tower
  static constexpr Vec2 homeCell{211, 152};

  Bricks() { game.awaitTurn().heard(); }

  // Throws the ball sideways at the cell, from the valley's side, with this momentum.
  void hit(int ballNumber, Vec2 cell, double momentum = 30) {
    game.throwBall(ballNumber, cell, cell == enemyCell ? 1 : -1, momentum);
  }

  static constexpr int homeBall = 0;
  static constexpr int enemyBall = 1;
  Playthrough game{"level2"};
};

TEST_F(Bricks, BreakOuterLayerAtTheFirstHardContactAndInnerAtTheThird) {
  hit(homeBall, enemyCell);
  EXPECT_THAT(game.texts(), ElementsAre("5,000"));
  EXPECT_TRUE(game.shows("plus_5000"));
  hit(homeBall, enemyCell);
  hit(homeBall, enemyCell);
  EXPECT_THAT(game.heard(), ElementsAre("cracking.wav"));

  hit(homeBall, enemyCell);
  EXPECT_THAT(game.texts(), ElementsAre("15,000"));
  EXPECT_THAT(game.heard(), ElementsAre("brickboom.wav"));
  EXPECT_EQ(game.data().get("blocks_broken"), 2);
  EXPECT_EQ(game.find("brick_sprite.png").at(), enemyCell);
  EXPECT_FALSE(game.wait(505ms).shows("brick_sprite"));
}

TEST_F(Bricks, ShrugOffSoftBallsTheirOwnSideAndEverythingAfterTheEnd) {
  hit(homeBall, enemyCell, 13);
  hit(homeBall, homeCell);
  hit(enemyBall, enemyCell);
  game.strike("king2.png");
  hit(homeBall, enemyCell);
  EXPECT_THAT(game.heard(), ElementsAre("ouch.wav"));
}

TEST_F(Bricks, LostAtHomeCostPointsButNeverBelowZero) {
  hit(enemyBall, homeCell);
  EXPECT_THAT(game.texts(), ElementsAre("0"));
  for (int i = 0; i < 4; ++i) hit(homeBall, enemyCell);
  for (int i = 0; i < 3; ++i) hit(enemyBall, homeCell);
  EXPECT_THAT(game.texts(), ElementsAre("8,500"));
  EXPECT_EQ(game.data().get("blocks_broken"), 2);

  game.wait(2700ms);
  EXPECT_LT(game.find("minus_5000").alpha, 0.7);
  EXPECT_FALSE(game.wait(250ms).shows("minus_5000"));
}

TEST_F(Bricks, PopupsOfOneSpotStandApartOverTheFieldUnderTheHeadUpDisplayAndMoveWithIt) {
  for (int i = 0; i < 4; ++i) hit(enemyBall, homeCell);
  const SeenObject outer = game.find("minus_2500");
  const SeenObject inner = game.find("minus_5000");
  EXPECT_GE(std::abs(outer.screen.y - inner.screen.y), outer.size().height);
  const Vec2 outerAt = outer.at();

  const std::vector<SeenObject> drawn = game.objects();
  const auto place = [&](const std::string& image) {
    const auto found = std::ranges::find_if(drawn, [&](const SeenObject& object) {
      return object.image() && object.image()->path.find(image) != std::string::npos;
    });
    EXPECT_NE(found, drawn.end()) << image;
    return found - drawn.begin();
  };
  for (const char* hud : {"score_border", "soundBtn", "pauseBtn", "levels_2"}) {
    EXPECT_LT(place("minus_2500"), place(hud)) << hud;
  }
  // What the field gained after it, the burst of the inner layer among them, lies under it too.
  for (const char* field : {"greybrick", "ball", "brick_sprite"}) {
    EXPECT_GT(place("minus_2500"), place(field)) << field;
  }

  game.stage().view.position.x -= 100;
  game.wait(500ms);
  EXPECT_THAT(game.find("minus_5000").screen, IsAt(inner.screen + Vec2{-90, -10}));
  EXPECT_THAT(game.find("minus_2500").at(), IsAt(outerAt + Vec2{10, -10}));

  EXPECT_FALSE(game.tap("pauseBtn").shows("minus_5000")) << "over the pause panel";
  EXPECT_TRUE(game.tap("resumeBtn").shows("minus_5000"));
}

TEST(Popups, BornAtTheTopOfTheScreenDriftNoHigherThanItsEdge) {
  Playthrough game{"level4"};
  game.awaitTurn();
  constexpr int enemyBall = 2;
  game.throwBall(enemyBall, {147, 24}, -1);  // the home tower's top, under the score's frame
  game.awaitImage("minus_2500");
  for (int frame = 0; game.shows("minus_2500"); ++frame) {
    const SeenObject popup = game.find("minus_2500");
    ASSERT_GE(popup.screen.y - popup.size().height / 2, 0) << "frame " << frame;
    game.frames(1);
  }
}

// Wherever the camera stands, which puts some of them lower than where they were earned.
TEST(Popups, OfOneSpotStandApartWithTheCameraAtAnyHeight) {
  for (int step = 0; 0.5 + 0.37 * step < 40; ++step) {
    const double height = 0.5 + 0.37 * step;
    Playthrough game{"level4"};
    game.awaitTurn();
    game.stage().view.position.y = height;
    constexpr int enemyBall = 2;
    for (int hit = 0; hit < 4; ++hit) game.throwBall(enemyBall, {147, 24}, -1);
    game.awaitImage("minus_5000");
    const SeenObject outer = game.find("minus_2500");
    const SeenObject inner = game.find("minus_5000");
    EXPECT_GE(std::abs(outer.screen.y - inner.screen.y), outer.size().height) << height;
  }
}

// Follows the popup from its birth to its end.
void expectWholeAndClearOfTheHeadUpDisplay(Playthrough& game, const std::string& image,
                                           const std::string& where) {
  const auto isHud = [](const SeenObject& object) {
    constexpr std::array<std::string_view, 5> hud{"score_border", "soundBtn", "muteBtn", "pauseBtn",
                                                  "resumeBtn"};
    return object.image() && std::ranges::any_of(hud, [&](std::string_view name) {
             return object.image()->path.find(name) != std::string::npos;
           });
  };
  const std::vector<SeenObject> hud = game.objects(isHud);
  ASSERT_EQ(hud.size(), 5) << where;
  const Size screen = game.stage().screen;
  for (int frame = 0; game.shows(image); game.frames(1), ++frame) {
    const SeenObject popup = game.find(image);
    const Vec2 low = popup.screen - popup.size().centre();
    const Vec2 high = popup.screen + popup.size().centre();
    ASSERT_TRUE(low.x >= 0 && low.y >= 0 && high.x <= screen.width && high.y <= screen.height)
        << "off the screen at frame " << frame << " in " << where;
    for (const SeenObject& object : hud) {
      ASSERT_FALSE(boxesOverlap(popup, object))
          << "over " << object.image()->path << " at frame " << frame << " in " << where;
    }
  }
}

// Where the brick lies under the score's frame or the buttons in the other corner, shown or not, or
// at either side of the screen, on every size of screen.
TEST(Popups, DriftWholeOnTheScreenAndClearOfTheHeadUpDisplay) {
  struct Case {
    const char* scene;
    int ball;
    double way;  // 1 for an enemy's brick, from the left
    Vec2 cell;
    const char* popup;
    // Where the cell lies on the screen, at this fraction of its width; none to leave the camera.
    std::optional<double> across;
  };
  const Case cases[] = {
      {"fourth_level1", 0, -1, {71, 72}, "minus_2500", {}},   // under the score
      {"level4", 2, -1, {147, 24}, "minus_2500", {}},         // under the frame's right end
      {"fourth_level1", 0, -1, {-57, 72}, "minus_2500", {}},  // beyond the left edge
      {"level4", 2, -1, {147, 24}, "minus_2500", 0.8},        // under the pause button
      {"level4", 2, -1, {147, 24}, "minus_2500", 0.94},       // under the sound button
      {"level4", 0, 1, {2031, 56}, "plus_5000", 0.9},         // a gain, under both
      {"level2", 0, 1, {2031, 184}, "plus_5000", 0.02},       // a gain, at the left edge
  };
  for (const Device& device : allDevices()) {
    for (const Case& test : cases) {
      Playthrough game{{.scene = test.scene, .device = device}};
      const Size screen = game.stage().screen;
      game.awaitTurn();
      if (test.across) game.stage().view.position.x = screen.width * *test.across - test.cell.x;
      game.throwBall(test.ball, test.cell, test.way);
      std::string where = std::string{test.scene} + " on a screen " +
                          std::to_string(static_cast<int>(screen.width)) + " by " +
                          std::to_string(static_cast<int>(screen.height));
      if (test.across) where += ", the cell at " + std::to_string(*test.across) + " of its width";
      expectWholeAndClearOfTheHeadUpDisplay(game.awaitImage(test.popup), test.popup, where);
    }
  }
}

// In every battle of the campaign, played to the end on every screen, no popup is drawn over the
// score's frame or a button, wherever the camera carries it as it glides home after a hit.
class PopupsInEveryBattle : public testing::TestWithParam<std::string> {};
INSTANTIATE_TEST_SUITE_P(, PopupsInEveryBattle, testing::ValuesIn(campaignScenes()), sceneName);

TEST_P(PopupsInEveryBattle, NeverCoverTheHeadUpDisplay) {
  const std::string& scene = GetParam();
  const auto named = [](const SeenObject& object, std::initializer_list<std::string_view> names) {
    return object.image() && std::ranges::any_of(names, [&](std::string_view name) {
             return object.image()->path.find(name) != std::string::npos;
           });
  };
  for (const Device& device : allDevices()) {
    Playthrough game{{.scene = scene, .device = device}};
    int popupFrames = 0;
    std::vector<std::string> covered;
    const Subscription everyFrame = game.stage().everyFrame.add([&] {
      const std::vector<SeenObject> drawn = game.objects(&SeenObject::visible);
      for (std::size_t popup = 0; popup < drawn.size(); ++popup) {
        if (!named(drawn[popup], {"/plus_", "/minus_"})) continue;
        ++popupFrames;
        for (std::size_t hud = 0; hud < popup; ++hud) {
          if (named(drawn[hud], {"score_border", "soundBtn", "muteBtn", "pauseBtn", "resumeBtn"}) &&
              boxesOverlap(drawn[popup], drawn[hud])) {
            covered.push_back(drawn[popup].image()->path + " over " + drawn[hud].image()->path +
                              " at " + std::to_string(game.sceneTime()) + " ms");
          }
        }
      }
    });
    Marksman{game}.playToTheEnd();
    SCOPED_TRACE(testing::Message()
                 << scene << " at " << device.pixels.width << " by " << device.pixels.height);
    EXPECT_GT(popupFrames, 0);
    EXPECT_THAT(covered, testing::IsEmpty());
  }
}

TEST(Popups, ReadWhatALostLayerCostsWhateverTheirFileIsCalled) {
  std::ostringstream manifest;
  manifest << std::ifstream{MANIFEST}.rdbuf();
  EXPECT_THAT(manifest.str(), testing::ContainsRegex("images/minus_5000.png[^\n]*-6,500"));
  // In a battle of two players, the amounts of the other side's gains.
  EXPECT_THAT(manifest.str(), testing::ContainsRegex("images/minus_5K.png[^\n]*-5,000"));
  EXPECT_THAT(manifest.str(), testing::ContainsRegex("images/minus_10K.png[^\n]*-10,000"));
}

}  // namespace
}  // namespace kingfall
