#include <fstream>
#include <sstream>

#include "support/playthrough.h"

namespace kingfall {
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

TEST_F(Bricks, PopupsOfOneSpotStandApartOverTheHeadUpDisplayAndMoveWithTheField) {
  for (int i = 0; i < 4; ++i) hit(enemyBall, homeCell);
  const SeenObject outer = game.find("minus_2500");
  const SeenObject inner = game.find("minus_5000");
  EXPECT_GE(std::abs(outer.screen.y - inner.screen.y), outer.size().height);
  const Vec2 outerAt = outer.at();

  const std::vector<SeenObject> drawn = game.objects(&SeenObject::visible);
  const auto place = [&](const std::string& image) {
    return std::ranges::find_if(drawn,
                                [&](const SeenObject& object) {
                                  return object.image() &&
                                         object.image()->path.find(image) != std::string::npos;
                                }) -
           drawn.begin();
  };
  for (const char* hud : {"score_border", "soundBtn", "pauseBtn"}) {
    EXPECT_GT(place("minus_2500"), place(hud)) << hud;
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
  for (double height = 0.5; height < 40; height += 0.37) {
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
