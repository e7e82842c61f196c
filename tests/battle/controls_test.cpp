/*
 * Plays real scenes through simulated touches and checks when the player may act: during the
 * opening, while aiming the cannon or pulling the lever, and around a pause. A test starts a
 * Playthrough, usually waits for the turn, sends touches and then reads the scene back.
 * controlsOn() serves as the sign of a shot as well, because firing takes the controls away until
 * the next turn.
 */
#include "support/devices.h"
#include "support/marksman.h"

namespace kingfall {

using namespace std::chrono_literals;

namespace {

using enum Touch::Phase;

TEST(Opening, TwoIntroPagesComeBeforeTheControls) {
  Playthrough game{"level1"};
  EXPECT_EQ(game.camera().x, -2600);
  // By the time the first page shows, the camera has travelled from -2600 to the origin; the
  // controls wait for the OK on both pages.
  EXPECT_EQ(game.awaitImage("explain").sceneTime(), 4100);
  EXPECT_EQ(game.camera(), Vec2{});
  EXPECT_TRUE(game.tap("ok_button").shows("howtofire"));
  EXPECT_FALSE(game.controlsOn() || game.shows("pauseBtn"));
  game.tap("ok_button");
  EXPECT_TRUE(game.controlsOn() && game.shows("pauseBtn"));
  EXPECT_FALSE(game.shows("QD_background"));
}

// Where a heading would reach the score's frame it shrinks, but no further than it must to lie
// below the frame or beside it, with a gap: a little larger about its middle, it would reach into
// that gap.
TEST(Opening, TheIntroPagesHeadingsShrinkOnlyAsFarAsTheScoreNeeds) {
  constexpr double gap = 2;
  struct Round {
    const char* scene;
    Size heading;
  };
  for (const auto& [scene, heading] :
       {Round{"level1", {358, 71.75}}, Round{"second_level1", {303, 75}},
        Round{"third_level1", {358, 71.75}}, Round{"fourth_level1", {358, 71.75}}}) {
    for (const Device& device : allDevices()) {
      Playthrough game{{.scene = scene, .device = device}};
      for (const char* image : {"NEW_TITLE", "howtoplay"}) {
        const SeenObject title = game.awaitImage(image).find(image);
        const SeenObject frame = game.find("score_border");
        SCOPED_TRACE(testing::Message() << image << " of " << scene << " at " << device.pixels.width
                                        << " by " << device.pixels.height);
        EXPECT_FALSE(boxesOverlap(title, frame));
        const Size size = title.size();
        EXPECT_NEAR(size.width / size.height, heading.width / heading.height, 1e-9);
        // A heading at its full size has nothing more to gain, so only a shrunken one is tested
        // for room to grow.
        if (size.height < heading.height) {
          // Growing by 1% about the middle moves the top left corner up and left: a height of 70
          // becomes 70.7, so the top edge rises by 0.35. If that corner then passes the frame's
          // lower right corner plus the gap on both axes, the heading was as large as it could be.
          const Vec2 larger = title.screen - size.scaled(1.01, 1.01).centre();
          const Vec2 frameEnd = frame.screen + frame.size().centre();
          EXPECT_TRUE(larger.x < frameEnd.x + gap && larger.y < frameEnd.y + gap)
              << "it could be larger than " << size.width << " by " << size.height;
        }
        game.tap("ok_button");
      }
    }
  }
}

TEST(Opening, AnEarlyPauseIsNotUndoneByTheTitlesEnd) {
  Playthrough game{"second_level2"};
  EXPECT_EQ(game.awaitImage("pauseBtn").sceneTime(), 800);
  EXPECT_FALSE(game.controlsOn());
  // Five seconds carry the scene past the point where the opening would have switched the controls
  // on; only the resume button may do that now.
  game.tap("pauseBtn").wait(5s);
  EXPECT_FALSE(game.controlsOn() || game.shows("pauseBtn"));
  EXPECT_TRUE(game.tap("resumeBtn").controlsOn());
}

TEST(Opening, AShotUnderTheTitleLeavesControlsAndPauseOffUntilTheCameraIsHome) {
  Playthrough game{"third_level3"};
  game.wait(866ms);
  EXPECT_FALSE(game.shows("pauseBtn"));
  // heard() also empties the list of sounds, so the two cannon sounds counted below come after
  // this tap.
  game.tap("sword_small").heard();
  // Stops at the first frame where either one is on, so the next line proves that both come on
  // together.
  game.until([&] { return game.controlsOn() || game.shows("pauseBtn"); });
  EXPECT_TRUE(game.controlsOn() && game.shows("pauseBtn"));
  EXPECT_THAT(game.heard(), testing::Contains("round3cannon.wav").Times(2));
  EXPECT_LT(std::abs(game.camera().x), 7);
}

TEST(Opening, ItsEndDoesNotInterruptADrag) {
  Playthrough game{"third_level2"};
  // The finger goes down before the pause button appears and lifts after it. The lift must still
  // count as the release that fires, which shows in the controls being off.
  game.awaitTurn().press("sword_small").awaitImage("pauseBtn").liftAt({0, 0});
  EXPECT_FALSE(game.controlsOn());
}

TEST(Cannon, TurnsALittleForEachMoveAndStopsAtItsLimit) {
  for (const auto& [scene, limit] : {std::pair{"level2", -75}, std::pair{"third_level5", -50}}) {
    Playthrough game{scene};
    game.awaitTurn();
    // The shape is the live object, so its rotation read through this early find is the current
    // one.
    const SeenObject cannon = game.objects(&SeenObject::touchable).front();
    const auto finger = [&](double angle) { return cannon.at() + rotated({40, 0}, angle); };
    game.touch(began, finger(0)).touch(moved, finger(-30));
    EXPECT_NEAR(cannon.shape->rotation, -1.8, 1e-9);
    // Right round the pivot, across the line where the angle jumps from -180 to 180.
    for (int angle = -32; angle > -182; angle -= 2) game.touch(moved, finger(angle));
    // With the first move this makes 77 moves. At 1.8 degrees each they would come to -138.6, past
    // both limits, so the cannon must have stopped exactly at its limit. A jump at the 180 degree
    // line would throw it off.
    game.touch(moved, finger(-182));
    EXPECT_EQ(cannon.shape->rotation, limit) << scene;
  }
}

TEST(Lever, FiresWhenPulledAllTheWayWithoutWaitingForTheFinger) {
  Playthrough game{"level2"};
  // Seen from a foot at {300, 300}, {270, 270} lies 45 degrees left of upright, which is short of
  // firing; {260, 290} lies about 76 degrees left and fires while the finger is still down.
  game.awaitTurn().press("sword_small").touch(moved, {270, 270});
  EXPECT_NEAR(game.find("sword_small").shape->rotation, -45, 1e-9);
  EXPECT_TRUE(game.controlsOn());
  EXPECT_FALSE(game.touch(moved, {260, 290}).controlsOn());

  // The finger that fired has no hold on the next turn.
  game.awaitTurn().liftAt({260, 290});
  // The finger has been down since the last turn; its lift must not fire this turn's shot.
  EXPECT_TRUE(game.controlsOn());
}

TEST(Lever, ACancelledTouchFiresNothingThenOrLater) {
  Playthrough game{"level2"};
  game.awaitTurn().press("sword_small").touch(moved, {270, 270}).touch(cancelled, {270, 270});
  // A tap elsewhere must not release the pull that the cancelled touch left behind, so the lever
  // stays at -45 degrees.
  game.tapAt({100, 100}).wait(1s);
  EXPECT_TRUE(game.controlsOn());
  EXPECT_NEAR(game.find("sword_small").shape->rotation, -45, 1e-9);
}

TEST(Lever, DoesNotJumpWhereTheFingerCrossesTheLineLeftOfItsFoot) {
  Playthrough game{"level2"};
  game.awaitTurn().press("sword_small");
  // Clockwise, which only presses the lever against its stop.
  for (const Vec2 at : {Vec2{340, 300}, {300, 340}, {260, 301}, {260, 299}}) game.touch(moved, at);
  EXPECT_TRUE(game.controlsOn());
  EXPECT_EQ(game.find("sword_small").shape->rotation, 0);
}

TEST(Lever, AddsItsPullToTheForceAndCountsOneBackBeforeItsFirstMove) {
  // Turns the ball's horizontal speed back into the force that launched it, so the expectations
  // below can be written in units of force.
  constexpr double speedPerForce = 40 / (6.5 * std::numbers::pi * 0.09) / 30;
  Playthrough game{"level2"};
  const auto launchForce = [&] {
    return game.body(game.awaitImage("/ball").find("/ball")).velocity().x / speedPerForce;
  };
  game.awaitTurn().tap("sword_small");
  const double first = launchForce();
  // The first shot falls one step of 12 short of the later ones, so 12 is added before comparing
  // with the permitted range, 521.4 to 798.6.
  EXPECT_THAT(first + 12, testing::AllOf(testing::Gt(6.6 * 79), testing::Lt(6.6 * 121)));
  game.awaitTurn().tap("sword_small");
  EXPECT_NEAR(launchForce(), first + 12, 0.1);
  Marksman{game.awaitTurn()}.fire(50);
  // A pull of 50 adds 12 * 50 = 600 to the force of an untouched lever.
  EXPECT_NEAR(launchForce(), first + 12 + 12 * 50, 0.3);
}

TEST(Pause, TakesTheControlsAndShowsTheBannerUntilResumed) {
  // One scene is fired by a lever and the other by a button; the pause must take either away.
  for (const char* scene : {"level2", "fourth_level2"}) {
    Playthrough game{scene};
    game.awaitTurn().tap("pauseBtn");
    EXPECT_FALSE(game.controlsOn());
    EXPECT_TRUE(game.banner());
    game.tap("resumeBtn");
    EXPECT_TRUE(game.controlsOn());
    EXPECT_FALSE(game.banner() || game.shows("main_menu"));
    game.tap("pauseBtn").tap("main_menu").awaitScene("mainmenu");
  }
}

TEST(Pause, CannotSlipInBetweenTheReleaseAndTheShot) {
  for (const auto& [scene, trigger] :
       {std::pair{"level2", "sword_small"}, std::pair{"fourth_level2", "fire_button"}}) {
    Playthrough game{scene};
    game.awaitTurn();
    // The place is read beforehand so that the touches below can follow one another without a
    // search between them.
    const Vec2 pause = game.find("pauseBtn").screen;
    for (const Vec2 at : {game.find(trigger).screen, pause, pause}) {
      // These go straight to the runtime, with no frame run between them: the release and both
      // taps on pause arrive before the single frame below.
      game.runtime().touch({began, at});
      game.runtime().touch({ended, at});
    }
    EXPECT_FALSE(game.frames(1).controlsOn()) << scene;
  }
}

}  // namespace
}  // namespace kingfall
