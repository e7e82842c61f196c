/*
 * Tests the tools that tests rely on: the text commands that steer a game and answer in JSON, the
 * repeatability of a seeded game, and the clearing away of temporary folders. The folder test runs
 * in a child process, which reports back in a string.
 */
#include <nlohmann/json.hpp>

#include <fstream>

#include "playtest/commands.h"
#include "playtest/temporary_folder.h"
#include "support/child_process.h"
#include "support/marksman.h"

namespace kingfall {
namespace {

using nlohmann::json;

namespace fs = std::filesystem;

// Parsing throws on anything but JSON, so even the answer to a bad command must be well formed.
json ask(Playtest& playtest, const std::string& line) {
  return json::parse(answer(playtest, line));
}

TEST(PlaytestCommands, PlayAndDescribeTheGame) {
  Playtest playtest{{.scene = "level2"}};
  // 123 frames at 30 a second are 4100 ms.
  EXPECT_EQ(ask(playtest, "frames 123"),
            json::parse(R"({"scene": "level2", "sceneTime": 4100, "fading": false})"));
  ask(playtest, "touch began 300 260");
  ask(playtest, "touch ended 300 260");
  ask(playtest, "frames 2");

  const json state = ask(playtest, "state ball.png sword");
  EXPECT_EQ(state["console"], json::array({"HOME FIRED"}));
  EXPECT_EQ(state["sounds"].back()["path"], "sounds/explosion.wav");
  EXPECT_EQ(state["record"]["wins"], 0);
  ASSERT_EQ(state["objects"].size(), 3);
  EXPECT_EQ(state["objects"][0]["screen"][0], 375);
  EXPECT_EQ(state["objects"][0]["body"]["type"], "dynamic");
  EXPECT_EQ(state["objects"][1]["visible"], false);
  EXPECT_EQ(state["objects"][2]["size"], json::array({24, 80}));
  // The state above has already handed over the sounds, and no frame has run since.
  EXPECT_EQ(ask(playtest, "state")["sounds"], json::array());
}

TEST(PlaytestCommands, ABadOneChangesNothing) {
  Playtest playtest{{.scene = "mainmenu"}};
  for (const char* line :
       {"", "dance", "frames", "frames -1", "frames 2x", "frames 1 2", "touch poked 1 2",
        "touch began 1", "touch began nan 2", "picture", "\xff"}) {
    EXPECT_TRUE(ask(playtest, line).contains("error")) << line;
  }
  // Running no frames reads the clock without moving it, so nought shows that none of the bad
  // lines ran one.
  EXPECT_EQ(ask(playtest, "frames 0")["sceneTime"], 0);
}

TEST(PlaytestCommands, TheSameSeedAndTouchesGiveTheSameGame) {
  const auto play = [](std::uint32_t seed) {
    Playthrough game{"level4", seed};
    Marksman{game.awaitTurn()}.takeTurn();
    return answer(game.awaitTurn(), "state");
  };
  EXPECT_EQ(play(5), play(5));
  // Without this, a state that took no notice of the seed would pass the line above.
  EXPECT_NE(play(5), play(6));
}

// As tests leave them: folders that may not be read, or not be written, one inside the other.
TEST(TemporaryFolders, GoWithAllInThemWhateverTheirPermissions) {
  // The superuser is not held back by permissions, so as root the test would prove nothing.
  const auto said = inChildProcess(plainUser(), [] {
    // Declared outside the block, since the path is looked for after the block's end has destroyed
    // the folder.
    fs::path made;
    {
      const TemporaryFolder temporary;
      made = temporary.path();
      fs::create_directories(made / "unreadable/unwritable/closed");
      std::ofstream{made / "unreadable/unwritable/file"} << "x";
      // Everything is made before any permission is taken away: once its folder is 0555, the file
      // could no longer be created.
      fs::permissions(made / "unreadable/unwritable/closed", fs::perms::none);
      fs::permissions(made / "unreadable/unwritable", static_cast<fs::perms>(0555));
      fs::permissions(made / "unreadable", static_cast<fs::perms>(0333));
      fs::permissions(made, static_cast<fs::perms>(0777));
    }
    std::error_code ignored;
    return fs::symlink_status(made, ignored).type() == fs::file_type::not_found
               ? std::string{}
               : made.string() + " is left\n";
  });
  // No value means that the child could not change its user; an empty string means that the folder
  // is gone.
  if (!said) GTEST_SKIP() << "cannot become a plain user";
  EXPECT_EQ(*said, "");
}

}  // namespace
}  // namespace kingfall
