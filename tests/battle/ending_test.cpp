/*
 * Strikes a king, or plays until the balls decide it, and checks what follows: sounds, points,
 * saved progress, the result panel and the way onward. Striking king2.png wins and striking
 * king1.png loses. Several tests repeat this on every device or at many moments of a turn, since
 * the ending must hold whatever it interrupts.
 */
#include "support/devices.h"
#include "support/marksman.h"
#include "support/saved_game.h"

namespace kingfall {

using namespace std::chrono_literals;

namespace {

using testing::ElementsAre;

TEST(Victory, RunsItsCourseAndLeadsToTheNextLevel) {
  Playthrough game{"level2"};
  game.awaitTurn().heard();
  // The second strike comes after the battle is decided and must change nothing, hence a single
  // cry below.
  game.strike("king2.png").strike("king1.png").frames(29);
  EXPECT_THAT(game.heard(), ElementsAre("ouch.wav", "victory_sound.wav"));
  EXPECT_EQ(game.data().get("level_3_lock"), 0);
  // The thirtieth frame brings the points, and with them the saved score and the opened level; one
  // frame earlier the lock still reads 0.
  EXPECT_THAT(game.frames(1).texts(), ElementsAre("25,000"));
  EXPECT_EQ(game.data().get("level_3_lock"), 1);
  EXPECT_EQ(game.data().get("new_level_2_score"), 25'000);

  EXPECT_FALSE(game.frames(64).resultShows() || game.banner());
  // The panel comes 65 frames after the points, neither sooner nor later.
  EXPECT_TRUE(game.frames(1).shows("victory_title") && game.banner());
  EXPECT_THAT(game.heard(), ElementsAre("victory_yell.wav"));
  EXPECT_EQ(game.shown("blank_star").size(), 2);
  EXPECT_EQ(game.data().get("loss"), 0);
  game.tap("next_level").awaitScene("level3");
}

TEST(Victory, ShowsItsHighScoreRibbonClearOfTheBannerWithAGap) {
  constexpr double gap = 2;
  for (const Device& device : allDevices()) {
    Playthrough game{{.scene = "level1", .device = device}};
    game.awaitTurn().strike("king2.png").awaitImage("victory_title");
    const SeenObject ribbon = game.find("high_score");
    ASSERT_TRUE(game.banner());
    // The banner takes the lowest 40 units of the screen, and y grows downwards.
    EXPECT_LE(ribbon.screen.y + ribbon.size().height / 2, game.stage().screen.height - 40 - gap)
        << "at " << device.pixels.width << " by " << device.pixels.height;
  }
}

TEST(Victory, WithAScoreThatOnlyEqualsTheBestIsNoHighScore) {
  // The saved best is just what striking the king earns here, so the ribbon needs a strictly
  // higher score.
  const SavedGame saved{{{"new_level_2_score", 25'000}}};
  Playthrough game{saved.start("level2")};
  game.awaitTurn().strike("king2.png").awaitImage("victory_title");
  EXPECT_FALSE(game.shows("high_score"));
}

// The news of an opened round is a card that lies whole on the screen, clear of the banner and the
// score's frame, with its OK on the card's lower edge; the OK still leads to the victory panel.
TEST(Victory, OfARoundFinalShowsItsNewsAsOneCard) {
  for (const char* scene : {"level5", "second_level5", "third_level5"}) {
    for (const Device& device : allDevices()) {
      Playthrough game{{.scene = scene, .device = device}};
      game.awaitTurn().strike("king2.png").awaitImage("_unlocked");
      const SeenObject card = game.find("_unlocked");
      const SeenObject ok = game.find("ok_button");
      const Size screen = game.stage().screen;
      const Vec2 half = card.size().centre();
      const double bannerTop = screen.height - 40;
      const std::string where = std::string{scene} + " at " + std::to_string(device.pixels.width);
      EXPECT_TRUE(card.screen.x - half.x >= 0 && card.screen.x + half.x <= screen.width &&
                  card.screen.y - half.y >= 0 && card.screen.y + half.y <= bannerTop)
          << where;
      EXPECT_FALSE(boxesOverlap(card, game.find("score_border"))) << where;
      // The OK straddles the card's lower edge: one 48 units high may sit up to 12 off it, which
      // leaves at least 12 on either side.
      EXPECT_NEAR(ok.screen.y, card.screen.y + half.y, ok.size().height / 4) << where;
      EXPECT_LE(ok.screen.y + ok.size().height / 2, bannerTop) << where;
      EXPECT_TRUE(game.tap("ok_button").shows("victory_title")) << where;
    }
  }
}

TEST(Defeat, ComesToAPlayerWhoOnlyDropsTheirBalls) {
  Playthrough game{"level1"};
  game.awaitTurn();
  // The cap of 200 turns keeps a battle that never ends from hanging the test; the assertion below
  // then fails instead.
  for (int turn = 0; turn < 200 && game.controlsOn(); ++turn)
    awaitTurnOrEnd(game.tap("sword_small"));
  ASSERT_TRUE(game.shows("defeat_title"));
  EXPECT_THAT(game.texts(), ElementsAre("0"));
  EXPECT_EQ(game.data().get("loss"), 1);
  EXPECT_EQ(game.data().get("level_2_lock"), 0);
  EXPECT_FALSE(game.shows("next_level"));
}

TEST(KingStruck, UnderThePausePanelClosesIt) {
  Playthrough game{"level2"};
  // The strike comes while the panel is open, so the panel, its banner and the pause button must
  // all go, and the win is still counted.
  game.awaitTurn().tap("pauseBtn").strike("king2.png");
  EXPECT_FALSE(game.shows("main_menu") || game.shows("resumeBtn") || game.shows("pauseBtn") ||
               game.banner());
  EXPECT_EQ(game.awaitImage("victory_title").data().get("wins"), 1);
}

TEST(KingStruck, AtAnyMomentOfATurnEndsItForGood) {
  for (const char* scene : {"level2", "second_level3", "third_level2", "fourth_level2"}) {
    // Tries 20 moments, from 0 to 437 frames after the trigger, to reach the flight, the camera's
    // travel and the other side's turn.
    for (int delay = 0; delay < 450; delay += 23) {
      Playthrough game{scene};
      game.awaitTurn().pullTrigger();
      // heard() drops the sounds up to the strike, so the check after 15 seconds covers only later
      // ones. The sound of a new shot among them would fail it; silence passes.
      game.frames(delay).strike("king1.png").heard();
      EXPECT_FALSE(game.controlsOn() || game.shows("pauseBtn")) << scene << " after " << delay;
      game.wait(15s);
      EXPECT_FALSE(game.controlsOn() || game.shows("pauseBtn")) << scene << " after " << delay;
      EXPECT_THAT(game.heard(),
                  testing::Each(testing::ContainsRegex("groan|game_over|crack|boom|lvl3")))
          << scene << " after " << delay;
    }
  }
}

TEST(KingStruck, StopsOrKeepsTheBallCameraAsTheLevelHasIt) {
  for (const auto& [scene, king, goesOn] :
       {std::tuple{"level2", "king2.png", true}, std::tuple{"level2", "king1.png", false},
        std::tuple{"second_level3", "king2.png", false},
        std::tuple{"second_level4", "king2.png", true}}) {
    Playthrough game{scene};
    // Two frames after the tap the shot is under way. The camera's place is noted at the strike
    // and compared three frames later: a change means it still follows the ball.
    const Vec2 before = game.awaitTurn().tap("sword_small").frames(2).strike(king).camera();
    EXPECT_EQ(game.frames(3).camera() != before, goesOn) << scene << ", " << king;
  }
}

}  // namespace
}  // namespace kingfall
