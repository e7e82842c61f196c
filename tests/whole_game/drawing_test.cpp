#include <SDL_image.h>

#include "platform/core/assets.h"
#include "platform/core/sprite.h"
#include "platform/sdl/handles.h"
#include "playtest/temporary_folder.h"
#include "shell/config.h"
#include "support/battles.h"
#include "support/pictures.h"
#include "support/playthrough.h"
#include "support/saved_game.h"

namespace kingfall {
namespace {

using namespace std::chrono_literals;

// The main menu stands still until it is touched, so whatever changes it is all that changes.
struct StillScreen {
  StillScreen() {
    game.frames(60);
    paint();
  }

  bool paint() { return game.window().paint(game.runtime()); }

  Playthrough game{"mainmenu"};
};

TEST(Drawing, AStillScreenIsDrawnOnceAndThenNotAgain) {
  StillScreen screen;
  auto& game = screen.game;
  const auto paint = [&] { return screen.paint(); };
  game.frames(1);
  EXPECT_FALSE(paint());
  game.frames(30);
  EXPECT_FALSE(paint());
}

TEST(Drawing, AStillScreenIsDrawnAgainInTheFrameAfterAnythingChanges) {
  StillScreen screen;
  auto& game = screen.game;
  const auto paint = [&] { return screen.paint(); };
  const Sequence flashes{"images/fireSprites.png", {102, 102}, 5, 5, 600ms};
  auto& sprite = game.stage().root.add<Sprite>(flashes, Vec2{100, 100}, game.stage().timers);
  ASSERT_TRUE(paint());
  ASSERT_FALSE(paint());

  const std::vector<std::pair<std::string, std::function<void()>>> changes{
      {"a touch", [&] { game.tap("soundBtn"); }},
      {"a timer",
       [&] {
         const auto timer = game.stage().timers.after(100ms, [&] { sprite.position.x += 1; });
         game.frames(2);
         EXPECT_FALSE(paint()) << "before the timer";
         game.wait(100ms);
       }},
      {"a sprite's frame",
       [&] {
         sprite.play();
         game.frames(3);
       }},
      {"a camera move", [&] { game.stage().view.position.x += 2; }},
      {"a lost screen", [&] { game.window().invalidate(); }},
  };
  for (const auto& [change, make] : changes) {
    SCOPED_TRACE(change);
    make();
    EXPECT_TRUE(paint());
    EXPECT_FALSE(paint());
  }

  // A fade darkens every frame of it.
  game.runtime().scenes.goTo("loadmenu", 400ms);
  for (int frame = 0; frame < 6; ++frame) {
    game.frames(1);
    EXPECT_TRUE(paint()) << "frame " << frame << " of the fade";
  }
}

// Layers that keep their places are drawn as one picture; it must look as the layers do one by one.
TEST(Drawing, ComposedLayersLookAsTheyDidOneByOne) {
  const TemporaryFolder folder;
  for (const char* scene : {"level1", "second_level1", "third_level1", "fourth_level1"}) {
    for (const Size pixels : {Size{1140, 640}, Size{2048, 1536}}) {
      SCOPED_TRACE(scene + (" at " + std::to_string(static_cast<int>(pixels.width))));
      Playthrough game{{.scene = scene, .device = {"desktop", pixels}}};
      game.frames(40);
      const auto picture = [&](const std::string& name) {
        game.window().savePicture(game.runtime(), folder.path() / name);
        return loadPicture(folder.path() / name);
      };
      const auto composed = picture("composed.png");

      int fixed = 0;
      game.stage().root.forEachShapeEntering(
          [&](const Group& group, const Surroundings&) {
            if (group.arrangement == Group::Arrangement::fixed) {
              const_cast<Group&>(group).arrangement = Group::Arrangement::changing;
              ++fixed;
            }
            return true;
          },
          [](const Shape&, const Surroundings&) {});
      ASSERT_GT(fixed, 0);
      const auto layered = picture("layered.png");

      // The composed picture holds its colours to eight bits before it is filtered again.
      EXPECT_LE(worstDifference(*composed, *layered), 3) << "in any channel of any pixel";
    }
  }
}

// Where the window keeps its picture, a frame draws only the cells in which anything changed, over
// what the frames before left; the picture must come out as if drawn whole. Balls, debris, popups,
// clouds, the camera and the pause panel all come and go in these.
// Runs in a window on a display, as the only kind of window that keeps its picture is one.
TEST(DrawingInAWindow, AFrameDrawnOnlyWhereItChangedLooksAsIfDrawnWhole) {
  const TemporaryFolder folder;
  for (const char* scene : {"level5", "third_level3", "fourth_level5"}) {
    SCOPED_TRACE(scene);
    Playthrough game{{.scene = scene, .device = {"desktop", {1140, 640}}}};
    sdl::Window& window = game.window(sdl::Window::Kind::desktop);
    ASSERT_TRUE(window.keepsFrames()) << "software OpenGL under X11 keeps the picture";
    const auto check = [&](const std::string& moment) {
      SCOPED_TRACE(moment);
      window.saveDrawing(folder.path() / "changes.png");
      window.savePicture(game.runtime(), folder.path() / "whole.png");
      EXPECT_LE(worstDifference(*loadPicture(folder.path() / "changes.png"),
                                *loadPicture(folder.path() / "whole.png")),
                1);
    };
    const auto play = [&](int frames) {
      for (int frame = 0; frame < frames; ++frame) {
        game.frames(1);
        window.paint(game.runtime());
      }
    };
    game.awaitTurn();
    play(1);
    game.pullTrigger();
    for (int moment = 1; moment <= 16; ++moment) {
      play(25);
      check("a shot and after, " + std::to_string(moment));
    }
    game.awaitTurn();
    play(1);
    game.tap("pauseBtn");
    play(20);
    check("paused");
  }
}

// A picture whose every row is one colour, as the skies' are, is drawn as shaded bands rather than
// sampled; it must look as its filtered texture would, either way up.
TEST(Drawing, APictureOfOneColourARowLooksAsItsFilteredTexture) {
  const TemporaryFolder folder;
  Playthrough game{{.scene = "mainmenu", .device = {"desktop", {1140, 640}}}};
  game.frames(60);
  const auto texels = loadPicture(findAssetsFolder(applicationName) / "images/background.png");
  const auto texel = [&](int row, int channel) {
    return static_cast<const Uint8*>(texels->pixels)[row * texels->pitch + channel];
  };
  for (const double rotation : {0.0, 180.0}) {
    SCOPED_TRACE(rotation);
    // Over the whole height of the screen, at two pixels a unit: five pixels to a texel row.
    auto& sky = game.stage().hud.add({"images/background.png", {512, 128}, {285, 160}});
    sky.scale = {1, 2.5};
    sky.rotation = rotation;
    game.window().savePicture(game.runtime(), folder.path() / "sky.png");
    const auto drawn = loadPicture(folder.path() / "sky.png");

    int worst = 0;
    constexpr int aboveTheBanner = 540;
    for (int y = 0; y < aboveTheBanner; ++y) {
      const double down = (y + 0.5) / drawn->h;
      const double row =
          std::clamp((rotation == 0 ? down : 1 - down) * texels->h - 0.5, 0.0, texels->h - 1.0);
      const int above = static_cast<int>(row);
      const int below = std::min(above + 1, texels->h - 1);
      for (int channel = 0; channel < 3; ++channel) {
        const double expected =
            texel(above, channel) + (texel(below, channel) - texel(above, channel)) * (row - above);
        const Uint8 seen =
            static_cast<const Uint8*>(drawn->pixels)[y * drawn->pitch + 570 * 4 + channel];
        worst = std::max(worst, static_cast<int>(std::lround(std::abs(seen - expected))));
      }
    }
    EXPECT_LE(worst, 2) << "in any channel of any row";
    sky.remove();
  }
}

// A desktop lets the player shrink the window as far as they like, to a single pixel, and the game
// goes on being drawn in it, smaller. A battle with a shot in flight, in windows around the size at
// which a cell of the screen would come to less than eight pixels, and below.
TEST(Drawing, AWindowShrunkToAFewPixelsStillShowsTheWholeScreen) {
  Playthrough game{"level5"};
  game.awaitTurn().pullTrigger().frames(20);
  const sdl::SystemFont font;
  const TemporaryFolder folder;
  const std::vector<Size> sizes{{1, 1},   {2, 1},   {1, 2},   {3, 3},   {16, 9},
                                {31, 17}, {49, 27}, {50, 28}, {51, 29}, {96, 54}};
  for (const Size size : sizes) {
    SCOPED_TRACE(std::to_string(static_cast<int>(size.width)) + " x " +
                 std::to_string(static_cast<int>(size.height)));
    sdl::Window window{sdl::Window::Kind::offscreen,      "Tiny", size,
                       findAssetsFolder(applicationName), font,   [](const std::string&) {}};
    const auto picture = [&](const std::string& name) {
      window.savePicture(game.runtime(), folder.path() / name);
      return loadPicture(folder.path() / name);
    };
    const auto drawn = picture("drawn.png");
    window.drawLayerByLayer(true);
    const auto layered = picture("layered.png");
    EXPECT_EQ(drawn->w, size.width);
    EXPECT_EQ(drawn->h, size.height);
    EXPECT_LE(worstDifference(*drawn, *layered), 5) << "in any channel of any pixel";
  }
}

// Composing, culling, drawing insides unblended and skies as bands are savings and no more: every
// screen must look as it would with each picture drawn whole over the ones behind it. Through a
// battle's opening, the pause panel, a shot in flight, what it breaks and the result panel.
class DrawingEveryScreen : public testing::TestWithParam<std::string> {};
INSTANTIATE_TEST_SUITE_P(, DrawingEveryScreen, testing::ValuesIn(allScenes()), sceneName);

TEST_P(DrawingEveryScreen, LooksAsIfEveryPictureWereDrawnWhole) {
  const SavedGame saved;
  Playthrough game{saved.start(GetParam())};
  sdl::Window& window = game.window();
  const TemporaryFolder folder;
  const auto picture = [&](const std::string& name) {
    window.savePicture(game.runtime(), folder.path() / name);
    return loadPicture(folder.path() / name);
  };
  const auto check = [&](const std::string& moment) {
    SCOPED_TRACE(moment);
    const auto drawn = picture("drawn.png");
    window.drawLayerByLayer(true);
    const auto layered = picture("layered.png");
    window.drawLayerByLayer(false);
    // The composed layers are filtered twice, into their texture and onto the screen, so that
    // the coarser ones soften a little.
    EXPECT_LE(worstDifference(*drawn, *layered), 5) << "in any channel of any pixel";
  };
  game.frames(40);
  check("at entry");
  if (!game.shows("king1.png")) return;

  game.awaitTurn();
  check("at the first turn");
  if (game.shows("pauseBtn")) {
    game.tap("pauseBtn").frames(10);
    check("paused");
    game.tap("resumeBtn");
  }
  game.pullTrigger().frames(20);
  check("a shot in flight");
  game.frames(40);
  check("as it lands");
  game.until([&] { return game.controlsOn() || game.resultShows(); });
  check("after the other side's turn");
  game.strike("king2.png").until([&] {
    if (game.shows("ok_button")) {
      game.frames(30);
      check("a level unlocked");
      game.tap("ok_button");
    }
    return game.resultShows();
  });
  game.frames(30);
  check("the result");
}

}  // namespace
}  // namespace kingfall
