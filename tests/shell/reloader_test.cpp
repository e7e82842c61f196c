/*
 * Checks how the reloader scene chooses what comes next. A table of calls to reloadRoute covers
 * the target scene and the fade, and a replay of level2, played through the pause menu, covers the
 * wait behind the ad card.
 */
#include "shell/reloader.h"

#include "support/playthrough.h"

namespace kingfall {

using namespace std::chrono_literals;

namespace {

// The restart flag works in opposite ways by scene: with it set, castleplay runs again but
// onevsone goes to the menu, and onevsone at level 6 runs again with it unset.
TEST(Reloader, RoutesByWhereThePlayerCameFrom) {
  struct Case {
    const char* from;
    GameState gamestate;
    const char* to;
    Time fade;
  };
  for (const Case& expected :
       std::vector<Case>{{"level3", {.restart = true}, "level3", 500ms},
                         {"second_level4", {.restart = false}, "second_level5", 50ms},
                         {"castleplay", {.restart = true}, "castleplay", 500ms},
                         {"castleplay", {.restart = false}, "castlebuilder", 500ms},
                         {"onevsone", {.restart = false, .level = 6}, "onevsone", 500ms},
                         // With no route it would otherwise stay for ever.
                         {"level5", {.restart = false}, "mainmenu", 500ms},
                         {"level1", {}, "mainmenu", 500ms},
                         {"onevsone", {.restart = true}, "mainmenu", 500ms},
                         {"castlebuilder", {.restart = true}, "mainmenu", 500ms}}) {
    const Route route = reloadRoute(expected.from, expected.gamestate);
    EXPECT_EQ(route.scene, expected.to) << expected.from;
    EXPECT_EQ(route.fade, expected.fade) << expected.from;
  }
}

TEST(Reloader, ShowsTheCardForSevenSecondsBeforeAReplay) {
  Playthrough game{"level2"};
  const auto card = [&] { return game.runtime().ads.shown(AdClient::Format::interstitial); };
  game.awaitTurn().tap("pauseBtn").tap("replay_level").awaitScene("reloader");
  EXPECT_FALSE(game.banner());
  // The equality also shows that the card was up: with no card the wait would end at once, short
  // of 7000.
  EXPECT_EQ(game.until([&] { return !card(); }).sceneTime(), 7000);
  game.awaitScene("level2");
}

}  // namespace
}  // namespace kingfall
