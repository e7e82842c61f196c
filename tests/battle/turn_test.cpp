/*
 * Follows a turn from the player's shot to the enemy's answer and home again, reading the camera,
 * the balls, the flashes and the sounds as the frames go by. The player's shot comes from a
 * Marksman where the elevation matters, and otherwise from a tap on sword_small. Pictures are
 * found by a part of their path, so "/ball" is a wider search than "/ball.png". The last tests
 * work back from the first frame of a shot to the point where it began.
 */
#include "battle/camera.h"
#include "support/marksman.h"

namespace kingfall {

using namespace std::chrono_literals;

namespace {

using testing::ElementsAre;

// When the shots so far were heard, in ms after `start`.
std::vector<double> shotTimes(Playthrough& game, double start) {
  std::vector<double> times;
  for (const HeardSound& sound : game.takeSounds()) {
    // Matching a part of the path takes in every numbered explosion and leaves out the other
    // sounds.
    if (sound.path.find("explosion") != std::string::npos)
      times.push_back(inMilliseconds(sound.sceneTime) - start);
  }
  return times;
}

TEST(Turn, GoesToTheEnemyAndComesHomeAgain) {
  Playthrough game{"level2"};
  Marksman player{game.awaitTurn()};
  player.aim(25);
  player.fire();
  const Vec2 ball = game.wait(1s).find("/ball").at();
  EXPECT_THAT(game.camera(), IsAt(Vec2{375 - ball.x, 37 - ball.y / 5}));

  // The player's ball lies in the field, and the lever back, until the enemy fires.
  game.until([&] { return game.find("enemy_cannon").shape->rotation > 0; });
  EXPECT_NEAR(game.camera().x, -1472, 7);
  EXPECT_TRUE(game.shows("/ball"));
  EXPECT_NEAR(game.find("sword_small").shape->rotation, -63, 0.01);

  game.awaitImage("fireSprites");
  const double fired = game.sceneTime();
  // One ball, not two: the player's has gone by the frame on which the enemy's appears.
  EXPECT_EQ(game.shown("/ball").size(), 1);
  EXPECT_TRUE(game.shows("spritesheet19"));
  EXPECT_EQ(game.find("sword_small").shape->rotation, 0);
  EXPECT_NEAR(game.until([&] { return !game.shows("/ball"); }).sceneTime() - fired, 2500, 1);

  game.awaitTurn();
  EXPECT_LT(std::abs(game.camera().x), 9);
  EXPECT_THAT(game.takeConsole(), ElementsAre("HOME FIRED", "ENEMY FIRED"));
}

TEST(Turn, TheComputerSwivelsOneDegreeShortOrExactlyAndThenWaits) {
  struct Case {
    const char* scene;
    // How far the cannon turns on the very frame it fires, in degrees.
    double snap;
    // Frames since the cannon last turned, with the one that fires counted in.
    int framesAtRest;
  };
  for (const Case& expected : {Case{"level2", 1, 6}, Case{"second_level2", 0, 1 + 2}}) {
    Playthrough game{expected.scene};
    // The reference lets the loop read the cannon's angle on each frame without searching for it
    // again.
    const Shape& cannon = *game.awaitTurn().tap("sword_small").wait(2s).find("enemy_cannon").shape;
    double rotation = 0;
    int framesAtRest = 0;
    game.until([&] {
      ++framesAtRest;
      // Returning before the exchange leaves the previous frame's angle in rotation, so the
      // difference below is the turn made on the firing frame alone.
      if (game.shows("fireSprites")) return true;
      if (std::exchange(rotation, cannon.rotation) != cannon.rotation) framesAtRest = 0;
      return false;
    });
    EXPECT_EQ(cannon.rotation - rotation, expected.snap) << expected.scene;
    EXPECT_EQ(framesAtRest, expected.framesAtRest) << expected.scene;
  }
}

TEST(Turn, AStackTurnsItsGunsFromTheBottomOnceThePlayersBallsAreGone) {
  Playthrough game{"third_level3"};
  game.awaitTurn().tap("sword_small").wait(3000ms);
  EXPECT_FALSE(game.shows("/ball"));
  const auto guns = game.shown("enemy_cannon.png");
  game.until([&] { return guns[1].shape->rotation > 0; });
  // The guns are listed from the bottom up: when the second starts to turn, the first has already
  // been raised and the third has not moved.
  EXPECT_GE(guns[0].shape->rotation, 20);
  EXPECT_EQ(guns[2].shape->rotation, 0);
}

TEST(Salvo, SendsItsBallsAQuarterSecondApartEvenAfterAKingIsStruck) {
  Playthrough game{"level5"};
  const double release = game.awaitTurn().tap("sword_small").sceneTime();
  // Two frames and 500 ms reach past the third ball at 505 ms, so the whole salvo falls within the
  // wait.
  game.frames(2).strike("king2.png").wait(500ms);
  EXPECT_EQ(game.shown("/ball").size(), 3);
  EXPECT_EQ(game.shown("fireSprites").size(), 1);
  const auto near = [](double time) { return testing::DoubleNear(time, 0.01); };
  EXPECT_THAT(shotTimes(game, release), ElementsAre(near(5), near(255), near(505)));
}

TEST(Camera, CountsAWaitingBallInItsHeight) {
  Playthrough game{"level3"};
  Marksman player{game.awaitTurn()};
  player.aim(60);
  player.fire();
  const Vec2 ball = game.frames(6).find("/ball").at();
  // The camera goes by the mean height of the balls, and the one still waiting stands at 230. With
  // the flying ball at 130 the mean is 180, and 37 - 180 / 5 is 1, the same as 37 - (130 + 230) /
  // 10.
  EXPECT_THAT(game.camera(), IsAt(Vec2{375 - ball.x, 37 - (ball.y + 230) / 10}));
}

TEST(Camera, FollowsBallsThatTieForTheLead) {
  Playthrough game{"third_level5"};
  const auto balls = game.awaitTurn().tap("sword_small").frames(4).shown("/ball");
  // Without an exact tie the camera check below would prove nothing, so the test stops here.
  ASSERT_EQ(balls[1].at().x, balls[3].at().x);
  EXPECT_EQ(game.camera().x, 375 - balls[1].at().x);
}

TEST(Camera, ArrivesEvenFromExactlyOneStepAway) {
  for (const double start : {7, -7, 21, 10}) {
    Playthrough game{"mainmenu"};
    Camera camera{game.stage()};
    game.stage().view.position = {start, -1};
    int arrivals = 0;
    camera.glide([] { return 0; }, 7, [&] { ++arrivals; });
    // The glide stops as soon as less than a step is left and does not close the rest: from 21 it
    // reaches 0 in three steps, but from 10 it takes one and stays at 3. The height goes from -1
    // to 0 as well.
    EXPECT_EQ(game.frames(5).camera(), (Vec2{std::fmod(std::abs(start), 7), 0}));
    EXPECT_EQ(arrivals, 1);
  }
}

TEST(Weapons, StartTheirBallsAndFlashesAtTheirBarrels) {
  struct Case {
    const char* scene;
    double elevation;
    std::vector<Vec2> starts;
    std::vector<Vec2> flashes;
  };
  // Starts and flashes are in the order in which the game shows them, which need not pair a flash
  // with its own barrel. In level1 the flash is 67 units along the barrel from the start: 67 * cos
  // 30 = 58.02 across and 67 * sin 30 = 33.5 up, from {380, 230} to {438.02, 196.5}.
  for (const Case& expected : std::vector<Case>{
           {"level1", 30, {{380, 230}}, {{438.02, 196.5}}},
           {"second_level1",
            30,
            {{395.5, 246.85}, {364.5, 193.15}},
            {{423.93, 161.7}, {452.46, 211.1}}},
           {"second_level3",
            30,
            {{410.5, 255.83}, {349.5, 150.17}, {380, 203}},
            {{393.36, 137.34}, {443.54, 224.26}, {419.84, 180}}},
           {"second_level5",
            30,
            {{364.85, 146.76}, {334.55, 94.28}, {395.15, 199.24}, {425.45, 251.72}},
            {{435, 106.26}, {404.7, 53.78}, {465.3, 158.74}, {495.6, 211.22}}},
           {"third_level1", 30, {{365, 250}, {365, 162}}, {{423.02, 216.5}, {423.02, 128.5}}},
           {"third_level5",
            30,
            {{352.5, 206.35}, {377.5, 249.65}, {352.5, 74.35}, {377.5, 117.65}},
            {{410.52, 172.85}, {435.52, 216.15}, {410.52, 40.85}, {435.52, 84.15}}},
           {"fourth_level5",
            22,
            {{390.88, 209.8}, {399.12, 230.2}, {372, 160}},
            {{453, 184.7}, {461.24, 205.1}, {434.12, 134.9}}}}) {
    SCOPED_TRACE(expected.scene);
    Playthrough game{expected.scene};
    Marksman player{game.awaitTurn()};
    player.aim(expected.elevation);
    player.fire();
    const auto balls = game.awaitImage("/ball").shown("/ball");
    const auto flashes = game.shown("fireSprites");
    // The loop below indexes both lists by the number of balls, so a wrong count must end the test
    // first.
    ASSERT_EQ(balls.size(), expected.starts.size());
    ASSERT_EQ(flashes.size(), expected.flashes.size());
    for (std::size_t i = 0; i < balls.size(); ++i) {
      // By the first frame that shows it, a ball has already flown for one frame, so that much of
      // its flight is taken off to get back to its start.
      const Vec2 oneStep = game.body(balls[i]).velocity() * (1.0 / framesPerSecond);
      EXPECT_THAT(balls[i].at() - oneStep, IsAt(expected.starts[i]));
      EXPECT_THAT(flashes[i].at(), IsAt(expected.flashes[i]));
    }
  }
}

TEST(Weapons, TheEnemysVolleyStartsAtItsMuzzles) {
  Playthrough game{"second_level1"};
  game.awaitTurn().tap("sword_small").awaitImage("fireSprites2");
  const double angle = game.find("enemy_cannon").shape->rotation;
  const auto balls = game.shown("ball2");
  for (const auto& [ball, spread] : {std::pair{balls[0], -23}, std::pair{balls[1], 23}}) {
    const Vec2 oneStep = game.body(ball).velocity() * (1.0 / framesPerSecond);
    // Each muzzle is 73 units from the pivot and 23 degrees off the cannon's line, which makes
    // 67.2 ahead and 28.5 to the side. The offset is subtracted because the enemy faces left.
    EXPECT_THAT(ball.at() - oneStep, IsAt(Vec2{1847, 220} - rotated({73, 0}, angle + spread)));
  }
  EXPECT_FALSE(game.shows("/ball.png"));
}

}  // namespace
}  // namespace kingfall
