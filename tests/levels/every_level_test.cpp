#include <cstdint>
#include <iomanip>
#include <sstream>

#include "battle/wall.h"
#include "levels/campaign_battle.h"
#include "support/battles.h"
#include "support/marksman.h"
#include "support/saved_game.h"

namespace kingfall {

using namespace std::chrono_literals;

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

// Whatever the head-up display shows, its pages, the pause panel and either panel at the end among
// it, was shown at the entry, or asked for then or on a frame before it shows, to be decoded
// ahead.
TEST_P(EveryBattle, AsksAheadForThePicturesOfItsPanels) {
  for (const char* king : {"king2.png", "king1.png"}) {
    Playthrough game{GetParam()};
    const Stage& stage = game.stage();
    std::set<std::string> ready = stage.comingImages;
    ready.insert(stage.expectedImages.begin(), stage.expectedImages.end());
    const auto shownIn = [](const Group& group) {
      std::set<std::string> paths;
      group.forEachShape([&](const Shape& shape, const Surroundings& around) {
        if (shape.kind() == Node::Kind::image && shape.visible && around.visible) {
          paths.insert(static_cast<const Image&>(shape).path);
        }
      });
      return paths;
    };
    ready.merge(shownIn(stage.root));
    std::set<std::string> late;
    const auto check = [&] {
      std::ranges::set_difference(shownIn(stage.hud), ready, std::inserter(late, late.end()));
      ready.insert(stage.comingImages.begin(), stage.comingImages.end());
    };
    game.until([&] {
      check();
      if (game.shows("ok_button")) game.tap("ok_button");
      return game.controlsOn();
    });
    if (game.shows("pauseBtn")) {
      game.tap("pauseBtn");
      check();
      game.tap("resumeBtn");
    }
    game.strike(king).until([&] {
      check();
      if (game.shows("ok_button")) game.tap("ok_button");
      return game.resultShows();
    });
    game.wait(1s);
    check();
    EXPECT_THAT(late, testing::IsEmpty()) << king << " struck";
  }
}

// Each side's walls, its tank's deck and bridge among them.
std::vector<Wall> wallsOf(const Army& army) {
  std::vector<Wall> walls = army.walls;
  if (const auto& tank = army.tank) {
    walls.push_back(tank->deck);
    walls.insert(walls.end(), tank->bridge.begin(), tank->bridge.end());
  }
  return walls;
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
      for (const Wall& wall : wallsOf(level.army(side))) {
        cells[wall.material.owner.value_or(side)] += static_cast<int>(cellsOf(wall).size());
      }
    }
    EXPECT_EQ(std::pair(cells.home, cells.enemy), expected[i]) << campaign()[i].scene;
  }
}

// A castle that a level shares with others, or builds from a rule, is easily moved by a cell or
// given another material without changing its count. Each level's fingerprint covers every cell
// of both sides, in order: whose it is, where it stands, its pictures, the size of its inner layer
// and how that turns. A castle changed on purpose gets its new fingerprint here.
TEST(Castles, StandWhereTheyWereBuilt) {
  const std::vector<std::uint64_t> expected{
      0x2c430e1b424f0a7c, 0xa903cc00aedba0f2, 0x26721a9a9b658d18,
      0x2dde77788bd85824, 0x98d33d3c67e6c0fe,  // round 1
      0x5c3be6f4bbd28983, 0x232a1f54e5042328, 0x81490a7938c22877,
      0x5ae6a1b9b164bdab, 0xff7f7d15f9777ee3,  // round 2
      0xb7c96558a1c1597e, 0x85882fd44d57d49f, 0x3941c1f8dbe84aa1,
      0xa6754bfe13bd2272, 0xb3892226f61fae,  // round 3
      0xcc95d9a504af7895, 0xc2280e1df0f19186, 0x3b68ed4155a83e6,
      0x165df38ee2e40b1c, 0xa77471a4f6e9a289,  // round 4
  };
  ASSERT_EQ(expected.size(), campaign().size());
  for (std::size_t i = 0; i < campaign().size(); ++i) {
    const Level level = levelOf(campaign()[i]);
    std::ostringstream cells;
    cells << std::setprecision(10);
    for (const Side side : bothSides) {
      for (const Wall& wall : wallsOf(level.army(side))) {
        const Material& material = wall.material;
        for (const Cell& cell : cellsOf(wall)) {
          cells << (material.owner.value_or(side) == Side::home) << ' ' << cell.centre.x << ' '
                << cell.centre.y << ' ' << cell.outerImage << ' ' << cell.innerImage << ' '
                << material.innerSize << ' ' << static_cast<int>(material.turning) << '\n';
        }
      }
    }
    // FNV-1a
    std::uint64_t fingerprint = 14695981039346656037U;
    for (const char c : cells.str()) {
      fingerprint = (fingerprint ^ static_cast<unsigned char>(c)) * 1099511628211U;
    }
    EXPECT_EQ(fingerprint, expected[i])
        << campaign()[i].scene << std::hex << " is now 0x" << fingerprint;
  }
}

}  // namespace
}  // namespace kingfall
