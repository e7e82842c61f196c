/*
 * Checks that the pictures and sounds the game asks for are there and fit their use, and that
 * scenes and text come out right on the screen. One parameterized test plays through each scene
 * and checks every image as it first turns up, while plain tests go through what such a tour may
 * not meet. The drawing tests save the window to a file, load it again and compare its pixels.
 */
#include <SDL_image.h>

#include <chrono>
#include <set>
#include <thread>

#include "levels/campaign_battle.h"
#include "platform/core/assets.h"
#include "platform/sdl/handles.h"
#include "platform/sdl/mixer.h"
#include "shell/config.h"
#include "support/battles.h"
#include "support/saved_game.h"

namespace kingfall {

using namespace std::chrono_literals;

namespace {

sdl::SurfaceHandle loadImage(const std::filesystem::path& file) {
  // The file may hold any pixel format; the conversion fixes four bytes a pixel, red first, on
  // which pixelAt() relies. The surface as loaded is freed on return.
  const sdl::SurfaceHandle image{sdl::require(IMG_Load(file.c_str()), file)};
  return sdl::SurfaceHandle{SDL_ConvertSurfaceFormat(image.get(), SDL_PIXELFORMAT_RGBA32, 0)};
}

// Fractions are cut off, and the point must lie within the picture, as nothing here checks it.
// Rows are stepped by the pitch, which may be more than four times the width.
const Uint8* pixelAt(const SDL_Surface& image, Vec2 at) {
  const auto x = static_cast<std::ptrdiff_t>(at.x);
  const auto y = static_cast<std::ptrdiff_t>(at.y);
  return static_cast<const Uint8*>(image.pixels) + y * image.pitch + x * 4;
}

// The sheet must be exactly as large as its grid: 4 columns and 2 rows of 64 by 64 frames need 256
// by 128 pixels. A failed assertion leaves only this function, and the caller goes on to the next
// sheet.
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
  // Hidden objects are checked as well, since the filter asks only for an image.
  Playthrough& look(Playthrough& game) {
    for (const SeenObject& object : game.objects(&SeenObject::image)) {
      if (!seen_.insert(object.image()->path).second) continue;
      requireAsset(assets_, object.image()->path);
      if (const auto* sprite = dynamic_cast<const Sprite*>(object.shape))
        expectSheet(assets_, sprite->sequence());
    }
    return game;
  }

  // Each look runs three frames, and until() adds one between looks, so the scene is sampled about
  // every fourth frame and the limit of 1800 looks stretches to some four minutes of game time.
  void watchUntil(Playthrough& game, const std::function<bool()>& condition) {
    game.until([&] {
      if (look(game.frames(3)).shows("ok_button")) game.tap("ok_button");
      return condition();
    });
    // The last pass may have tapped a page away and run a frame after its look.
    look(game);
  }

  void tourBattle(const char* king) {
    const SavedGame saved{solidCustomCastle()};
    Playthrough game{saved.start(GetParam())};
    // The controls alone are not enough: the pause button is hidden while the second player of a
    // match has them.
    watchUntil(game, [&] { return game.shows("pauseBtn") && game.controlsOn(); });
    look(game.tap("pauseBtn")).tap("resumeBtn");
    // Two shots, because in a two-player match the second is the other player's.
    for (int turn = 0; turn < 2; ++turn) {
      game.pullTrigger();
      watchUntil(game, [&] { return game.controlsOn(); });
    }
    game.strike(king);
    watchUntil(game, [&] { return game.resultShows(); });
  }

  const std::filesystem::path assets_ = findAssetsFolder(applicationName);
  // Lasts for one test, so the second tour of a scene checks only what the first did not show.
  std::set<std::string> seen_;
};
INSTANTIATE_TEST_SUITE_P(, EveryScene, testing::ValuesIn(allScenes()), sceneName);

TEST_P(EveryScene, FindsItsPicturesAndSounds) {
  Playthrough game{GetParam()};
  // A scene without a king has no battle to tour, and one look is enough.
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
  // Must be set before the mixer opens its device; the dummy driver lets the test run on a machine
  // without sound.
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  {
    sdl::Mixer mixer{assets, [](const std::string& line) { ADD_FAILURE() << line; }};
    for (const auto& file : std::filesystem::directory_iterator{assets / "sounds"}) {
      mixer.play("sounds/" + file.path().filename().string());
    }
    // The mixer's own thread reads them.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds{20};
    while (!mixer.deviceOpen() && std::chrono::steady_clock::now() < giveUp) {
      std::this_thread::sleep_for(std::chrono::milliseconds{5});
    }
    EXPECT_TRUE(mixer.deviceOpen());
  }
  // Comes after the block, so that the mixer is gone before SDL shuts down beneath it.
  SDL_Quit();
}

TEST(Drawing, LetterboxesTheSceneAndFadesItToBlack) {
  const TemporaryFolder folder;
  Playthrough game{{.scene = "level2", .device = {"desktop", {1400, 640}}}};
  // The sum of three channels, from 0 for black to 765 for white.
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
  // Three frames are 100 ms. With the 400 ms shared between darkening and brightening, that is
  // halfway through the first 200, so half the light is left.
  EXPECT_NEAR(brightnessAt({1290, 200}), sky / 2.0, 10);
}

// Text set on a picture keeps its letters, in their place, size and colour, and gains an edge
// round them in a tone that stands off them: ink round light text, paper round dark.
TEST(Drawing, OutlinesTextInItsOwnLetters) {
  const TemporaryFolder folder;
  Playthrough game{{.scene = "mainmenu", .device = {"desktop", {1140, 640}}}};
  game.frames(60);
  Stage& stage = game.stage();
  const Vec2 centre{285, 70};
  // Spans -15 to 585 across and -40 to 360 down, so that it lies behind the whole text.
  stage.hud.add({"images/selection_bg2.png", {600, 400}, centre + Vec2{0, 90}});
  const auto picture = [&] {
    game.window().savePicture(game.runtime(), folder.path() / "frame.png");
    return loadImage(folder.path() / "frame.png");
  };
  const auto near = [](const Uint8* pixel, Colour colour, int by = 40) {
    return std::abs(pixel[0] - colour.red) < by && std::abs(pixel[1] - colour.green) < by &&
           std::abs(pixel[2] - colour.blue) < by;
  };

  const Colour ink{51, 32, 26};
  const Colour paper{255, 244, 210};
  for (const auto& [fill, edge] : {std::pair{white, ink}, std::pair{black, paper}}) {
    SCOPED_TRACE(int{fill.red});
    auto& text = stage.hud.add<Text>(stage.font, "WINS 0/0", 35, fill);
    text.position = centre;
    // Copied before the outline is set, so that both pictures are searched over the same area.
    const Size box = text.size;
    const auto plain = picture();
    text.outline = Outline::soft;
    const auto outlined = picture();

    // In pixels, at two to a unit, with room for the edge.
    int letters = 0;
    int kept = 0;
    int edged = 0;
    // A box of 160 by 40 units would be searched from (398, 88) to (742, 192).
    const Vec2 from{2 * (centre.x - box.width / 2) - 12, 2 * (centre.y - box.height / 2) - 12};
    const Vec2 to{2 * (centre.x + box.width / 2) + 12, 2 * (centre.y + box.height / 2) + 12};
    for (int row = 0; from.y + row < to.y; ++row) {
      for (int column = 0; from.x + column < to.x; ++column) {
        const double x = from.x + column;
        const double y = from.y + row;
        const Uint8* before = pixelAt(*plain, {x, y});
        const Uint8* after = pixelAt(*outlined, {x, y});
        // The letters' middles; their rims blend into what lies behind.
        if (near(before, fill, 12)) {
          ++letters;
          kept += near(after, fill);
        } else if (near(after, edge) && !near(before, edge)) {
          // Pixels that had the edge's tone beforehand are left out, or a backdrop of that tone
          // would pass for an outline.
          ++edged;
        }
      }
    }
    // Makes sure that there are enough pixels for the shares below to mean something: of 2000,
    // more than 1940 must keep their colour, and over 600 edge pixels must appear.
    EXPECT_GT(letters, 1000);
    EXPECT_GT(kept, letters * 0.97);
    EXPECT_GT(edged, letters * 0.3);
    // Otherwise the next round's plain picture would still hold this text in the same place.
    text.remove();
  }
}

}  // namespace
}  // namespace kingfall
