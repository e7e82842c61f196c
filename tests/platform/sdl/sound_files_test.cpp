#include <gmock/gmock.h>
#include <unistd.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/assets.h"
#include "platform/sdl/mixer.h"
#include "playtest/temporary_folder.h"
#include "shell/config.h"
#include "support/console_lines.h"
#include "support/held_folder.h"
#include "support/patience.h"

namespace kingfall {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The game's sounds, on a file system that the test can hold, and SDL's disk driver as the device.
class HeldSounds : public testing::Test {
 protected:
  void SetUp() override {
    if (const auto why = HeldFolder::unusable()) GTEST_SKIP() << *why;
    const fs::path install = folder_.path() / "install";
    fs::create_directories(install / "sounds");
    const fs::path assets = findAssetsFolder(applicationName);
    for (const char* sound : {"tapsound.wav", "bgmusic.wav", "brickboom.wav"}) {
      fs::copy_file(assets / "sounds" / sound, install / "sounds" / sound);
    }
    held_.emplace(install, folder_.path());
    ASSERT_TRUE(held_->mounted());
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", (folder_.path() / "output.raw").c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);
  }
  void TearDown() override {
    for (const char* name : {"SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE", "SDL_DISKAUDIODELAY"}) {
      unsetenv(name);
    }
    SDL_Quit();
  }

  // What the file system says of the calls that it held. It tells nothing of a call that reaches
  // it only once the test lets go, so the tests look for the sound thread's wait themselves.
  void expectTheGamesThreadNeverHeld() {
    EXPECT_THAT(held_->said(),
                testing::Not(testing::HasSubstr("by thread " + std::to_string(getpid()) + " ")))
        << "the game's thread was held";
  }

  TemporaryFolder folder_;
  std::optional<HeldFolder> held_;
};

// What a tap, a new scene, the music button and the sound button ask of the mixer, on the game's
// thread, while the sounds' file system answers nothing: each call returns at once, the sound
// thread looks at the files once it answers, and a sound that cannot be played is named all the
// same.
TEST_F(HeldSounds, AreLeftToTheSoundThreadWhileTheirFileSystemHoldsEveryCall) {
  HeldFolder& held = *held_;
  ConsoleLines console;
  {
    sdl::Mixer mixer{held.path(), console.console()};
    ASSERT_TRUE(eventually([&] { return mixer.deviceOpen(); }));
    held.hold();
    bool heldThroughout = false;
    {
      const LetGoLater letGo{held};
      mixer.load("sounds/tapsound.wav");
      mixer.play("sounds/tapsound.wav");
      mixer.play("sounds/missing.wav");
      mixer.playMusic("sounds/bgmusic.wav", 1300ms);
      mixer.stopMusic();
      mixer.setMasterVolume(0);
      mixer.setMasterVolume(1);
      mixer.reset();
      mixer.load("sounds/tapsound.wav");
      mixer.playMusic("sounds/bgmusic.wav", 0ms);
      heldThroughout = held.holding();
      // The sound thread waits for the file system by now, or soon.
      EXPECT_TRUE(eventually(aThreadWaitsForTheFileSystem));
    }
    EXPECT_TRUE(heldThroughout) << "the game's calls waited for the file system";
    ASSERT_TRUE(eventually([&] { return mixer.deviceOpen(); }));
    EXPECT_THAT(console.get(), testing::ElementsAre("Silence for " +
                                                    (held.path() / "sounds/missing.wav").string() +
                                                    ": it is missing"));
  }
  expectTheGamesThreadNeverHeld();
}

// The end waits a while for the sound thread, and then says what holds it up: here its files, not
// the device.
TEST_F(HeldSounds, AreNamedAsWhatHoldsUpTheEnd) {
  HeldFolder& held = *held_;
  // The sound thread, left held at the end, outlives the mixer, and keeps its console alive.
  const auto lines = std::make_shared<ConsoleLines>();
  bool heldThroughout = false;
  {
    auto mixer = std::make_optional<sdl::Mixer>(held.path(), lines->console());
    ASSERT_TRUE(eventually([&] { return mixer->deviceOpen(); }));
    held.hold();
    const LetGoLater letGo{held};
    mixer->load("sounds/brickboom.wav");
    EXPECT_TRUE(eventually(aThreadWaitsForTheFileSystem));
    mixer.reset();
    heldThroughout = held.holding();
  }
  EXPECT_TRUE(heldThroughout) << "the end waited for the file system";
  EXPECT_THAT(lines->get(), testing::ElementsAre("The sound files do not answer, so the game ends "
                                                 "without waiting for them"));
  // Let go, the sound thread returns into nothing more; the device that it leaves open is closed
  // as the end of the process would.
  EXPECT_TRUE(eventually([] { return !aThreadWaitsForTheFileSystem(); }));
  std::this_thread::sleep_for(100ms);
  Mix_CloseAudio();
  expectTheGamesThreadNeverHeld();
}

}  // namespace
}  // namespace kingfall
