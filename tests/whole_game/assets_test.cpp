#include <SDL_image.h>

#include <set>

#include "levels/campaign_battle.h"
#include "platform/folders.h"
#include "platform/sdl/handles.h"
#include "platform/sdl/mixer.h"
#include "shell/config.h"
#include "support/battles.h"
#include "support/saved_game.h"

namespace kingfall {
namespace {

sdl::SurfaceHandle loadImage(const std::filesystem::path& file) {
  const sdl::SurfaceHandle image{sdl::require(IMG_Load(file.c_str()), file)};
  return sdl::SurfaceHandle{SDL_ConvertSurfaceFormat(image.get(), SDL_PIXELFORMAT_RGBA32, 0)};
}

const Uint8* pixelAt(const SDL_Surface& image, Vec2 at) {
  const auto x = static_cast<std::ptrdiff_t>(at.x);
  const auto y = static_cast<std::ptrdiff_t>(at.y);
  return static_cast<const Uint8*>(image.pixels) + y * image.pitch + x * 4;
}

void expectSheet(const std::filesystem::path& assets, const Sequence& sequence) {
  SCOPED_TRACE(sequence.sheet);
  const auto sheet = loadImage(assets / sequence.sheet);
  ASSERT_EQ(sheet->w, sequence.frame.width * sequence.columns);
  ASSERT_EQ(sheet->h, sequence.frame.height * sequence.rows);
}

// Goes through all that the scene can show: its pages, its panels and both sides' shots. A sound
// that is missing throws as it is played.
class EveryScene : public testing::TestWithParam<std::string> {
 protected:
  Playthrough& look(Playthrough& game) {
    for (const SeenObject& object : game.objects(&SeenObject::image)) {
      if (!seen_.insert(object.image()->path).second) continue;
      requireAsset(assets_, object.image()->path);
      if (const auto* sprite = dynamic_cast<const Sprite*>(object.shape))
        expectSheet(assets_, sprite->sequence());
    }
    return game;
  }

  void watchUntil(Playthrough& game, const std::function<bool()>& condition) {
    game.until([&] {
      if (look(game.frames(3)).shows("ok_button")) game.tap("ok_button");
      return condition();
    });
    look(game);
  }

  void tourBattle(const char* king) {
    const SavedGame saved{solidCustomCastle()};
    Playthrough game{saved.start(GetParam())};
    watchUntil(game, [&] { return game.shows("pauseBtn") && game.controlsOn(); });
    look(game.tap("pauseBtn")).tap("resumeBtn");
    for (int turn = 0; turn < 2; ++turn) {
      game.pullTrigger();
      watchUntil(game, [&] { return game.controlsOn(); });
    }
    game.strike(king);
    watchUntil(game, [&] { return game.resultShows(); });
  }

  const std::filesystem::path assets_ = findAssetsFolder(applicationName);
  std::set<std::string> seen_;
};
INSTANTIATE_TEST_SUITE_P(, EveryScene, testing::ValuesIn(allScenes()), sceneName);

TEST_P(EveryScene, FindsItsPicturesAndSounds) {
  Playthrough game{GetParam()};
  if (!look(game).shows("king1.png")) return;
  tourBattle("king1.png");
  tourBattle("king2.png");
}

// What the tour above meets only by luck.
TEST(Assets, IncludeTheRubbleTheStarsAndTheAdvertisements) {
  const auto assets = findAssetsFolder(applicationName);
  for (const CampaignLevel& entry : campaign()) {
    const Level level = levelOf(entry);
    for (const Side side : bothSides) expectSheet(assets, level.army(side).brickBurst);
    for (const Star star : {Star::blank, Star::bronze, Star::silver, Star::gold}) {
      requireAsset(assets, level.look.resultFolder + starImage(star));
    }
  }
  requireAsset(assets, adSettings().bannerImage);
  requireAsset(assets, adSettings().interstitialImage);
}

TEST(Assets, EverySoundLoadsInTheMixer) {
  const auto assets = findAssetsFolder(applicationName);
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  {
    sdl::Mixer mixer{assets, [](const std::string& line) { ADD_FAILURE() << line; }};
    for (const auto& file : std::filesystem::directory_iterator{assets / "sounds"}) {
      mixer.play("sounds/" + file.path().filename().string());
    }
  }
  SDL_Quit();
}

TEST(Drawing, LetterboxesTheSceneAndFadesItToBlack) {
  const TemporaryFolder folder;
  Playthrough game{{.scene = "level2", .device = {"desktop", {1400, 640}}}};
  const auto brightnessAt = [&](Vec2 at) {
    game.window().savePicture(game.runtime(), folder.path() / "frame.png");
    const auto picture = loadImage(folder.path() / "frame.png");
    const Uint8* pixel = pixelAt(*picture, at);
    return pixel[0] + pixel[1] + pixel[2];
  };
  game.awaitTurn();
  // The content spans 130 to 1270, and the sky bleeds on to 100 and 1300.
  const int sky = brightnessAt({1290, 200});
  EXPECT_GT(sky, 300);
  EXPECT_EQ(brightnessAt({1310, 200}), 0);

  game.runtime().scenes.goTo("mainmenu", 400ms);
  game.frames(3);
  EXPECT_NEAR(brightnessAt({1290, 200}), sky / 2.0, 10);
}

}  // namespace
}  // namespace kingfall
