#include "platform/core/assets.h"
#include "shell/config.h"
#include "support/devices.h"
#include "support/marksman.h"
#include "support/pictures.h"

namespace kingfall {

using namespace std::chrono_literals;

namespace {

using enum Touch::Phase;

// Whether the picture's opaque pixels, all told, hold more blue than red.
bool bluerThanRed(const std::string& path) {
  const sdl::SurfaceHandle picture = loadPicture(findAssetsFolder(applicationName) / path);
  long long blue = 0;
  long long red = 0;
  for (int y = 0; y < picture->h; ++y) {
    const auto* row = static_cast<const Uint8*>(picture->pixels) +
                      static_cast<std::ptrdiff_t>(y) * picture->pitch;
    for (int at = 0; at < 4 * picture->w; at += 4) {
      if (row[at + 3] < 128) continue;
      red += row[at];
      blue += row[at + 2];
    }
  }
  return blue > red;
}

TEST(Versus, Player1WinsWithABlueBalance) {
  Playthrough game{"onevsone"};
  playMatch(game, Side::home);
  ASSERT_TRUE(game.shows("victory_title"));
  EXPECT_TRUE(game.shows("bluescore_border2"));
  EXPECT_FALSE(game.shows("_star") || game.shows("high_score") || game.shows("next_level"));
  EXPECT_GT(game.data().get("versushighscore"), 25'000);
  EXPECT_EQ(game.data().get("wins"), 0);
  game.tap("replay_level").awaitScene("reloader").awaitScene("onevsone");
}

TEST(Versus, Player2BreaksThroughAndWinsWithARedBalance) {
  Playthrough game{"onevsone"};
  playMatch(game, Side::enemy);
  ASSERT_TRUE(game.shows("victory_title"));
  EXPECT_TRUE(game.shows("redscore_border2"));
  EXPECT_THAT(game.texts(), testing::ElementsAre(testing::MatchesRegex("[0-9]+,[0-9]+")));
  EXPECT_TRUE(game.shows("player2_wins") && !game.shows("player1_wins"));
  for (const char* field : {"versushighscore", "blocks_broken", "loss"}) {
    EXPECT_EQ(game.data().get(field), 0) << field;
  }
}

TEST(Versus, EitherPlayersBreaksMoveTheBalanceAsFarEachWay) {
  Playthrough game{"onevsone"};
  game.awaitTurn();
  constexpr Vec2 player1Cell{211, 152};
  constexpr Vec2 player2Cell{1999, 184};
  constexpr int player1Ball = 0;
  constexpr int player2Ball = 2;

  game.throwBall(player2Ball, player1Cell, -1);
  EXPECT_THAT(game.texts(), testing::ElementsAre("5,000"));
  EXPECT_TRUE(game.shows("minus_5K") && game.frames(1).shows("redscore_border"));
  for (int hit = 0; hit < 3; ++hit) game.throwBall(player2Ball, player1Cell, -1);
  EXPECT_THAT(game.texts(), testing::ElementsAre("15,000"));
  EXPECT_TRUE(game.shows("minus_10K"));

  for (int hit = 0; hit < 4; ++hit) game.throwBall(player1Ball, player2Cell, 1);
  EXPECT_THAT(game.texts(), testing::ElementsAre("0"));
  EXPECT_TRUE(game.frames(1).shows("images/score_border"));
  EXPECT_EQ(game.data().get("blocks_broken"), 2);
}

// Whoever strikes the other's king has won, though the balance may still favour the other.
TEST(Versus, ThePanelNamesTheWinnerInTheirColourWhicheverWayTheBalanceLeans) {
  struct Match {
    int ball;  // that breaks two of the other side's cells
    std::vector<Vec2> cells;
    double way;
    const char* struck;
    const char* frame;
    const char* winner;
    bool blue;
  };
  const std::vector<Match> matches{
      {2, {{211, 152}, {211, 184}}, -1, "king2.png", "redscore_border2", "player1_wins", true},
      {0, {{1999, 152}, {1999, 184}}, 1, "king1.png", "bluescore_border2", "player2_wins", false},
  };
  for (const Match& match : matches) {
    Playthrough game{"onevsone"};
    game.awaitTurn();
    for (const Vec2 cell : match.cells) {
      for (int hit = 0; hit < 4; ++hit) game.throwBall(match.ball, cell, match.way);
    }
    game.strike(match.struck).awaitImage("victory_title");
    EXPECT_TRUE(game.shows(match.frame)) << match.winner;
    EXPECT_THAT(game.texts(), testing::ElementsAre("5,000"));
    const std::vector<SeenObject> words = game.shown("_wins");
    ASSERT_EQ(words.size(), 1) << match.winner;
    EXPECT_THAT(words[0].image()->path, testing::HasSubstr(match.winner));
    EXPECT_EQ(bluerThanRed(words[0].image()->path), match.blue) << match.winner;
  }
}

// On every screen the winner's words lie on the panel's picture, clear of its frame, and below the
// buttons, in their own shape, and no smaller than the system's type that they replaced. The
// buttons lie clear of the title above them.
TEST(Versus, TheWinnersWordsLieClearOfThePanelsFrameAndButtons) {
  constexpr double frameDepth = 25.0 / 320;  // of the panel's height, at its lower edge
  for (const Device& device : allDevices()) {
    for (const char* struck : {"king2.png", "king1.png"}) {
      Playthrough game{{.scene = "onevsone", .device = device}};
      game.awaitTurn().strike(struck).awaitImage("victory_title");
      SCOPED_TRACE(testing::Message() << struck << " struck at " << device.pixels.width << " by "
                                      << device.pixels.height);
      const SeenObject words = game.find("_wins");
      const SeenObject panel = game.find("win_bg");
      const Vec2 half = words.size().centre();
      const Vec2 panelHalf = panel.size().centre();
      EXPECT_LE(words.screen.y + half.y, panel.screen.y + panelHalf.y * (1 - 2 * frameDepth));
      EXPECT_LE(std::abs(words.screen.x - panel.screen.x) + half.x,
                panelHalf.x * (1 - 2 * frameDepth));
      for (const char* button : {"replay_level", "main_menu"}) {
        const SeenObject above = game.find(button);
        EXPECT_GE(words.screen.y - half.y, above.screen.y + above.size().height / 2) << button;
        EXPECT_FALSE(boxesOverlap(above, game.find("victory_title"))) << button;
      }
      EXPECT_NEAR(half.x / half.y, 240.0 / 40, 1e-9);
      EXPECT_GE(words.size().height, 27);
    }
  }
}

TEST(Versus, TheTitleStaysAwayOnceThePanHasClearedIt) {
  Playthrough game{"onevsone"};
  EXPECT_EQ(game.awaitImage("versus_explanation").sceneTime(), 900);
  const auto isTitle = [](const SeenObject& object) {
    return object.image() && object.image()->path == "images/onevsone_title.png";
  };
  EXPECT_EQ(game.wait(1s).objects(isTitle).at(0).alpha, 0);
}

// The page and all on it lie clear of the score's frame on every screen. The heading and the OK
// stand on its top and bottom edges, and the explanation, in its own shape, on the page between
// them.
TEST(Versus, TheIntroPageLiesClearOfTheScore) {
  for (const Device& device : allDevices()) {
    Playthrough game{{.scene = "onevsone", .device = device}};
    game.awaitImage("versus_explanation");
    SCOPED_TRACE(testing::Message()
                 << "at " << device.pixels.width << " by " << device.pixels.height);
    const SeenObject page = game.find("selection_bg");
    const SeenObject heading = game.find("versus_title");
    const SeenObject explanation = game.find("versus_explanation");
    const SeenObject ok = game.find("ok_button");
    for (const SeenObject& object : {page, heading, explanation, ok}) {
      EXPECT_FALSE(boxesOverlap(object, game.find("score_border"))) << object.image()->path;
    }
    const Vec2 half = page.size().centre();
    EXPECT_NEAR(heading.screen.y, page.screen.y - half.y, 0.01);
    EXPECT_NEAR(ok.screen.y, page.screen.y + half.y, 0.01);
    EXPECT_FALSE(boxesOverlap(explanation, heading) || boxesOverlap(explanation, ok));
    const Vec2 reach = explanation.size().centre();
    EXPECT_TRUE(std::abs(explanation.screen.x - page.screen.x) <= half.x - reach.x &&
                std::abs(explanation.screen.y - page.screen.y) <= half.y - reach.y);
    EXPECT_NEAR(reach.x / reach.y, 330.0 / 180, 1e-9);
    // Its own size where the screen allows, and no less than as much of it as fits between the
    // heading and the OK.
    const double room =
        (ok.screen.y - ok.size().height / 2) - (heading.screen.y + heading.size().height / 2);
    EXPECT_GE(explanation.size().height, std::min(180.0, room - 4));
  }
}

TEST(Versus, Player2DragsTheBarrelUpAndTheLeverDownAndCannotPause) {
  Playthrough game{"onevsone"};
  game.awaitTurn().tap("/sword_small").awaitTurn();
  EXPECT_FALSE(game.shows("pauseBtn") || game.takesTouches("new_cannon") ||
               game.takesTouches("/sword_small"));

  const SeenObject cannon = game.find("enemy_cannon");
  game.press("enemy_cannon").touch(moved, cannon.screen - Vec2{0, 30}).liftAt({0, 0});
  EXPECT_NEAR(cannon.shape->rotation, 21, 1);

  // Down past the height of its foot, where the finger's angle jumps from -180 to 180.
  const SeenObject lever = game.find("enemy_sword");
  game.touch(began, {lever.screen.x, 280}).touch(moved, {lever.screen.x, 310});
  EXPECT_NEAR(lever.shape->rotation, 36, 1);
  EXPECT_TRUE(game.liftAt({0, 0}).awaitTurn().shows("pauseBtn"));
}

}  // namespace
}  // namespace kingfall
