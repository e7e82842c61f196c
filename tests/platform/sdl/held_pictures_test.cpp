#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "platform/core/assets.h"
#include "platform/sdl/handles.h"
#include "platform/sdl/textures.h"
#include "platform/sdl/window.h"
#include "shell/config.h"
#include "support/patience.h"
#include "support/playthrough.h"
#include "support/software_canvas.h"

namespace kingfall {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Reads the pictures as the game does, but for those whose names hold `held`, whose reading waits,
// as on a file system whose server is away, until `release`.
class HeldFiles {
 public:
  explicit HeldFiles(std::string held) : held_(std::move(held)) {}

  std::function<void(const fs::path&)> beforeReading() {
    return [this](const fs::path& file) {
      if (file.filename().string().find(held_) != std::string::npos) {
        std::unique_lock lock{lock_};
        readers_.insert(std::this_thread::get_id());
        reached_.notify_all();
        changed_.wait(lock, [this] { return !holding_; });
      }
    };
  }
  // Whether a reader waits on a held file by now, or comes to within the test's patience.
  bool reached() {
    std::unique_lock lock{lock_};
    return reached_.wait_for(lock, patience, [this] { return !readers_.empty(); });
  }
  bool readBy(std::thread::id thread) {
    const std::scoped_lock lock{lock_};
    return readers_.contains(thread);
  }
  void release() {
    {
      const std::scoped_lock lock{lock_};
      holding_ = false;
    }
    changed_.notify_all();
  }
  ~HeldFiles() { release(); }

 private:
  std::string held_;
  std::mutex lock_;
  std::condition_variable changed_;
  std::condition_variable reached_;
  bool holding_ = true;
  std::set<std::thread::id> readers_;
};

// The frames' thread asks for a scene's pictures, and one that it had not asked for, while their
// files hold: it goes on, drawing them as nothing, and draws them once the hold ends.
TEST(DrawingHeldPictures, TheFramesGoOnWithoutThemAndDrawThemOnceRead) {
  const SoftwareCanvas canvas;
  ASSERT_TRUE(canvas.renderer);
  const sdl::SystemFont font;
  HeldFiles files{"button"};
  sdl::Textures textures{*canvas.renderer, findAssetsFolder(applicationName), font,
                         [](const std::string&) {}, files.beforeReading()};
  textures.waitForFiles(false);

  const std::string ok = "images/ok_button.png";  // 64 x 48
  const std::string play = "images/playButton.png";
  textures.keepOnly({{ok, {}}});
  ASSERT_TRUE(files.reached());
  EXPECT_FALSE(files.readBy(std::this_thread::get_id()));
  EXPECT_FALSE(textures.ready());
  EXPECT_EQ(sizeOf(textures.image(ok)), (Size{1, 1})) << "drawn as nothing meanwhile";
  EXPECT_EQ(sizeOf(textures.image(play)), (Size{1, 1}));
  EXPECT_FALSE(textures.ready());

  files.release();
  EXPECT_TRUE(eventually([&] { return textures.ready(); }));
  EXPECT_EQ(sizeOf(textures.image(ok)), (Size{64, 48}));
  EXPECT_TRUE(eventually([&] {
    textures.takeDecoded();
    return sizeOf(textures.image(play)) != Size{1, 1};
  })) << "the one asked for by a frame comes too";
}

// Plays the window's turns until it has been closed, a tenth of a second after they begin.
void runAWhile(sdl::Window& window, Runtime& runtime) {
  std::thread closing{[] {
    std::this_thread::sleep_for(100ms);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  }};
  window.run(runtime);
  closing.join();
}

// A battle chosen while its bricks' files hold is entered, but holds still, its time with it, and
// the window goes on answering: here, its closing. Once the files answer, the battle shows and
// plays on.
TEST(DrawingHeldPictures, ASceneChosenWhileTheyHoldWaitsForThemAndFollows) {
  Playthrough game{"mainmenu"};
  game.frames(5);
  HeldFiles files{"brick"};
  const sdl::SystemFont font;
  sdl::Window window{sdl::Window::Kind::offscreen,
                     "Held",
                     {1140, 640},
                     findAssetsFolder(applicationName),
                     font,
                     [](const std::string&) {},
                     files.beforeReading()};
  window.paint(game.runtime());

  game.runtime().scenes.goTo("level1");
  std::thread closing{[&] {
    if (files.reached()) std::this_thread::sleep_for(300ms);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  }};
  window.run(game.runtime());
  closing.join();
  ASSERT_EQ(game.scene(), "level1");
  // Those that came between the entry and the frame that found its pictures missing.
  EXPECT_LE(game.sceneTime(), 4 * inMilliseconds(framePeriod)) << "its time stood still";
  EXPECT_FALSE(window.texelsOf("images/greybrick1.png"));

  files.release();
  for (int turn = 0;
       turn < 400 && !(window.texelsOf("images/greybrick1.png") && game.sceneTime() > 500);
       ++turn) {
    runAWhile(window, game.runtime());
  }
  EXPECT_TRUE(window.texelsOf("images/greybrick1.png"));
  EXPECT_GT(game.sceneTime(), 500) << "it plays on";
}

}  // namespace
}  // namespace kingfall
