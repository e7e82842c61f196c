#include "battle/wall.h"
#include "levels/campaign_battle.h"
#include "support/battles.h"
#include "support/marksman.h"
#include "support/saved_game.h"

namespace kingfall {
namespace {

class EveryLevel : public testing::TestWithParam<std::string> {};
INSTANTIATE_TEST_SUITE_P(, EveryLevel, testing::ValuesIn(campaignScenes()), sceneName);

TEST_P(EveryLevel, IsWonByTouchesAlone) {
  const CampaignLevel& entry = *findCampaignLevel(GetParam());
  Playthrough game{GetParam()};
  const int losses = winBattle(game);
  EXPECT_EQ(game.data().get("loss"), losses);

  const bool lastOfRound = entry.slot == slotsPerRound;
  EXPECT_EQ(game.data().get(unlockKey(entry)), 1);
  EXPECT_EQ(game.data().get("wins"), lastOfRound ? 0 : 1);
  if (lastOfRound) game.tap("ok_button");

  EXPECT_EQ(game.scene(), GetParam());
  EXPECT_FALSE(game.runtime().scenes.fading())
      << "the OK's tap reached the button that came up under it";
  EXPECT_EQ(game.data().get("wins"), 1);
  EXPECT_GE(game.data().get(entry.scoreKey), 25'000);
  EXPECT_GT(game.data().get("blocks_broken"), 0);
  EXPECT_TRUE(game.shows("high_score.png"));
  EXPECT_EQ(game.shows("next_level"), !lastOfRound);
}

class EveryBattle : public testing::TestWithParam<std::string> {};
INSTANTIATE_TEST_SUITE_P(, EveryBattle, testing::ValuesIn(battleScenes()), sceneName);

// Several kings start sunk into what they stand on, and must settle without counting as struck.
TEST_P(EveryBattle, NeverEndsWhileNobodyPlays) {
  Playthrough game{GetParam()};
  game.awaitTurn().wait(120s);
  EXPECT_TRUE(game.controlsOn());
  EXPECT_THAT(game.texts(), testing::ElementsAre("0"));
}

TEST_P(EveryBattle, LeavesNothingBehindAfterAQuickSecondShot) {
  const SavedGame saved{solidCustomCastle()};
  Playthrough game{saved.start(GetParam())};
  game.awaitTurn();
  const std::size_t atRest = game.objects().size();
  for (int turn = 0; turn < 2; ++turn) game.pullTrigger().awaitTurn();
  EXPECT_EQ(game.wait(5s).objects().size(), atRest);
}

TEST(Castles, HaveTheirNumberOfCells) {
  const std::vector<std::pair<int, int>> expected{
      {42, 40}, {70, 66}, {95, 94},   {120, 113}, {128, 142},  // round 1
      {39, 21}, {56, 47}, {66, 53},   {80, 77},   {90, 98},    // round 2, with its doubled cells
      {82, 70}, {91, 80}, {117, 100}, {137, 104}, {161, 127},  // round 3: the ship's flag is "home"
      {89, 82}, {99, 96}, {108, 112}, {124, 126}, {138, 136},  // round 4, with the bridges
  };
  for (std::size_t i = 0; i < campaign().size(); ++i) {
    const Level level = levelOf(campaign()[i]);
    PerSide<int> cells{};
    for (const Side side : bothSides) {
      std::vector<Wall> walls = level.army(side).walls;
      if (const auto& tank = level.army(side).tank) {
        walls.push_back(tank->deck);
        walls.insert(walls.end(), tank->bridge.begin(), tank->bridge.end());
      }
      for (const Wall& wall : walls) {
        cells[wall.material.owner.value_or(side)] += static_cast<int>(cellsOf(wall).size());
      }
    }
    EXPECT_EQ(std::pair(cells.home, cells.enemy), expected[i]) << campaign()[i].scene;
  }
}

}  // namespace
}  // namespace kingfall
