/*
 * Plays the tank battles by touch and reads the outcome off what is on screen: the hull's place,
 * the camera and the angle of the barrel. The first tests drive the tank and look for what stops
 * it, and the later ones check when a press on the control pad stops counting. A test that drives
 * waits for the player's turn before it touches an arrow.
 */
#include "support/marksman.h"

namespace kingfall {

using namespace std::chrono_literals;

namespace {

double hullX(const Playthrough& game) {
  return game.find("hometank_").at().x;
}

// The finger is lifted at {0, 0} and not on the arrow, so the hold has to end wherever the lift
// falls.
Playthrough& hold(Playthrough& game, const std::string& arrow, Time time) {
  return game.press(arrow).wait(time).liftAt({0, 0});
}

// Centres are compared exactly. If none matches, nothing is broken and no error is raised, so a
// mistyped centre leaves the castle whole.
void breakCell(Playthrough& game, const std::string& layer, Vec2 centre) {
  for (const SeenObject& brick : game.shown(layer)) {
    if (brick.at() == centre) game.body(brick).setActive(false);
  }
}

TEST(Tank, DrivesOneStepAFrameWithTheCameraAndTurnsItsWheelsBothWays) {
  Playthrough game{"fourth_level2"};
  hold(game.awaitTurn(), "right.png", 100ms);
  EXPECT_EQ(game.find("hometank_4").at().x, 410);
  EXPECT_EQ(game.camera().x, 375 - 410);
  hold(game, "left.png", 200ms);
  // The hull is looked up by its picture, so this checks the wheels as well as the place: 60 units
  // back from 410 in 200 ms.
  EXPECT_EQ(game.find("hometank_2").at().x, 350);

  game.tap("fire_button").awaitTurn();
  EXPECT_EQ(game.camera().x, 375 - 350);
}

TEST(Tank, StopsAtTheEndsOfItsRange) {
  for (const auto& [scene, rearmost, farthest] :
       {std::tuple{"fourth_level1", 270, 640}, std::tuple{"fourth_level3", 300, 680},
        std::tuple{"fourth_level5", 300, 710}}) {
    Playthrough game{scene};
    // At 60 units in 200 ms, three seconds would cover 900, and the widest range here is 710 - 300
    // = 410, so the limit must have stopped it.
    EXPECT_EQ(hullX(hold(game.awaitTurn(), "right.png", 3s)), farthest);
    EXPECT_EQ(hullX(hold(game, "left.png", 3s)), rearmost);
  }
}

TEST(Tank, IsHeldBackOnlyByAGapInTheDecksInnerLayer) {
  Playthrough game{"fourth_level2"};
  breakCell(game, "darkbrownbrick1", {446, 311});
  breakCell(game, "darkbrownbrick2", {446 + 4 * 32, 311});
  // This is 84 short of the inner gap at 446 + 4 * 32 = 574. Had the outer gap at 446 counted, the
  // same distance would give 362.
  EXPECT_EQ(hullX(hold(game.awaitTurn(), "right.png", 3s)), 490);

  // Beyond a limit that has shrunk, it stays where it is.
  breakCell(game, "darkbrownbrick2", {446, 311});
  EXPECT_EQ(hullX(hold(game, "right.png", 1s)), 490);
}

TEST(Tank, TheComputerKeepsToWhatIsLeftOfItsDeckAndFiresOnceATurn) {
  Playthrough game{"fourth_level2"};
  breakCell(game, "darkbrownbrick2", {1769 - 3 * 32, 311});
  for (int turn = 0; turn < 6; ++turn) {
    game.awaitTurn().tap("fire_button").heard();
    const SeenObject barrel = game.awaitTurn().find("enemycannon_barrel");
    EXPECT_THAT(game.heard(), testing::Contains("explosion3.wav").Times(2));
    EXPECT_THAT(barrel.at().x, testing::AllOf(testing::Gt(1779 - 5), testing::Lt(1911 + 5)));
    EXPECT_THAT(barrel.shape->rotation, testing::AllOf(testing::Ge(6), testing::Le(12)));
  }
}

TEST(ControlPad, TiltsTwentyTwoDegreesInElevenTenthsOfASecond) {
  Playthrough game{"fourth_level5"};
  game.awaitTurn().press("/up.png").frames(32);
  // At 50 ms a degree, frame 32 comes at 1066 ms with 21 degrees done, and frame 33 at 1100 ms
  // brings the last.
  EXPECT_EQ(game.find("/cannon_barrel2").shape->rotation, -21);
  EXPECT_EQ(game.frames(1).find("/cannon_barrel2").shape->rotation, -22);
  EXPECT_EQ(game.wait(1s).find("/cannon_barrel1").shape->rotation, -22);
}

TEST(ControlPad, HoldsEndWhenTheFingerSlidesOffSoTwoButtonsCannotStick) {
  Playthrough game{"fourth_level2"};
  hold(game.awaitTurn(), "left.png", 100ms);
  // This finger slides away and is then cancelled without ever being lifted, so the hold has to
  // end without a lift.
  game.press("right.png")
      .frames(5)
      .touch(Touch::Phase::moved, {0, 0})
      .touch(Touch::Phase::cancelled, {0, 0});
  const double stoppedAt = hullX(game);
  EXPECT_EQ(hullX(game.frames(1)), stoppedAt);
  EXPECT_EQ(hullX(game.tap("fire_button").awaitTurn()), stoppedAt);
}

TEST(ControlPad, AHoldEndsWhenAKingIsStruck) {
  Playthrough game{"fourth_level2"};
  // The arrow is still pressed when the king is struck, and no lift follows.
  const double stoppedAt = hullX(game.awaitTurn().press("right.png").frames(2).strike("king1.png"));
  EXPECT_EQ(hullX(game.frames(10)), stoppedAt);
}

TEST(ControlPad, TheIntrosOkDoesNotAlsoFire) {
  Playthrough game{"fourth_level1"};
  game.awaitImage("ok_button").tap("ok_button");
  game.tapAt(game.find("ok_button").screen - Vec2{20, 0});
  EXPECT_TRUE(game.wait(1s).controlsOn());
}

}  // namespace
}  // namespace kingfall
