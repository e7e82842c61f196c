/*
 * Checks how the game starts: the content size that screenConfig picks for a device, then the
 * splash scene's fade, sound and hand-over to the main menu, with and without a saved volume.
 */
#include "shell/config.h"
#include "support/saved_game.h"

namespace kingfall {

using namespace std::chrono_literals;

namespace {

// Model goes before shape, and its letter case counts: 1920 by 1080 gives 480 by 360 for "iPad
// Air" but 570 by 320 for "ipad".
TEST(Config, ChoosesTheContentSizeByModelThenByShape) {
  for (const auto& [device, content] :
       std::vector<std::pair<Device, Size>>{{{"iPad Air", {1920, 1080}}, {480, 360}},
                                            {{"iPhone", {1136, 640}}, {568, 320}},
                                            {{"iPod", {960, 640}}, {480, 320}},
                                            {{"ipad", {1920, 1080}}, {570, 320}},
                                            {{"desktop", {1720, 1000}}, {512, 320}}}) {
    EXPECT_EQ(screenConfig(device).content, content) << device.model;
  }
}

TEST(Splash, IsSilentOnAFirstRunAndGivesWayToAMenuWithAFullRecord) {
  Playthrough game{""};
  game.wait(5000ms);
  EXPECT_NEAR(game.find("splashscreen").alpha, 0.76, 1e-9);
  EXPECT_THAT(game.heard(), testing::IsEmpty());
  EXPECT_TRUE(game.data().fields().empty());

  EXPECT_EQ(game.wait(200ms).scene(), "mainmenu");
  EXPECT_EQ(game.data().fields().size(), 47 + 5 + 99);
  EXPECT_TRUE(game.musicPlaying());
}

TEST(Splash, FollowsTheSavedSoundSetting) {
  for (const double volume : {0, 1}) {
    const SavedGame saved{{{"volume", volume}}};
    Playthrough game{saved.start()};
    EXPECT_EQ(game.frames(30).masterVolume(), 0.2 * volume);
    // The volume doubles as the expected number of sounds: none at 0, one at 1.
    EXPECT_EQ(game.heard().size(), volume);
    EXPECT_EQ(game.awaitScene("mainmenu").masterVolume(), volume);
  }
}

}  // namespace
}  // namespace kingfall
