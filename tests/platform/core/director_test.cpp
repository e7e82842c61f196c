/*
 * Plays a whole game frame by frame and checks how its scene director fades from one scene to the
 * next.
 */
#include "support/playthrough.h"

namespace kingfall {

using namespace std::chrono_literals;

namespace {

TEST(Director, EntersTheNewSceneHalfwayThroughTheFade) {
  Playthrough game{"mainmenu"};
  Director& scenes = game.runtime().scenes;
  scenes.goTo("level1", 600ms);
  // A request made while a fade is running is dropped: level1 is still the scene that comes.
  scenes.goTo("level2");
  // At 30 frames a second a fade of 600 ms takes 18 frames, so the scene changes in the ninth, at
  // its darkest.
  EXPECT_EQ(game.frames(8).scene(), "mainmenu");
  EXPECT_EQ(game.frames(1).scene(), "level1");
  EXPECT_EQ(game.sceneTime(), 0);
  EXPECT_EQ(scenes.brightness(), 0);
  game.frames(9);
  EXPECT_FALSE(scenes.fading());
}

TEST(Director, DeliversNoInputDuringAFade) {
  Playthrough game{"mainmenu"};
  game.runtime().scenes.goTo("level1");
  game.tap("soundBtn").frames(8).tap("soundBtn");
  EXPECT_EQ(game.scene(), "level1");
  EXPECT_EQ(game.data().get("volume"), 1);
}

TEST(Director, StaysAndSaysSoWhenTheSceneIsUnknown) {
  Playthrough game{"loadmenu"};
  game.runtime().scenes.goTo("nowhere");
  EXPECT_EQ(game.frames(30).scene(), "loadmenu");
  EXPECT_THAT(game.takeConsole(), testing::ElementsAre(testing::HasSubstr("nowhere")));
}

}  // namespace
}  // namespace kingfall
