#include <fcntl.h>
#include <gmock/gmock.h>
#include <spawn.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/assets.h"
#include "platform/sdl/mixer.h"
#include "playtest/temporary_folder.h"
#include "shell/config.h"
#include "support/child_process.h"
#include "support/patience.h"

namespace kingfall {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr long fuseMagic = 0x65735546;

// A folder mirrored by a file system that the test can hold, as a network home holds every call
// while its server is away (tests/whole_game/held_files.py). What it says of each call that it
// held names the calling thread.
class HeldFolder {
 public:
  HeldFolder(const fs::path& source, const fs::path& where)
      : mount_(where / "mount"), flag_(where / "held"), log_(where / "held.log") {
    fs::create_directory(mount_);
    const fs::path script =
        fs::path{MANIFEST}.parent_path().parent_path() / "tests" / "whole_game" / "held_files.py";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log_.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    std::vector<std::string> words{script, source, mount_, flag_};
    std::vector<char*> argv(words.size() + 1, nullptr);
    std::ranges::transform(words, argv.begin(), [](std::string& word) { return word.data(); });
    const int spawned =
        posix_spawn(&child_, script.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
      child_ = -1;
      ADD_FAILURE() << "cannot start " << script << ": " << std::strerror(spawned);
      return;
    }
    mounted_ = eventually([&] {
      struct statfs info {};
      int status = 0;
      return waitpid(child_, &status, WNOHANG) == child_ ||
             (statfs(mount_.c_str(), &info) == 0 && info.f_type == fuseMagic);
    });
    struct statfs info {};
    mounted_ = mounted_ && statfs(mount_.c_str(), &info) == 0 && info.f_type == fuseMagic;
    EXPECT_TRUE(mounted_) << "the folder was never mounted: " << said();
  }
  HeldFolder(const HeldFolder&) = delete;
  HeldFolder& operator=(const HeldFolder&) = delete;
  ~HeldFolder() {
    release();
    if (child_ < 0) return;
    kill(child_, SIGTERM);
    int status = 0;
    EXPECT_TRUE(awaitEnd(child_, status)) << "the file system did not end";
  }

  // Whether /dev/fuse can be used here; the reason where it cannot.
  static std::optional<std::string> unusable() {
    const int fuse = open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (fuse < 0) return std::string{"/dev/fuse cannot be opened: "} + std::strerror(errno);
    close(fuse);
    return std::nullopt;
  }

  bool mounted() const { return mounted_; }
  const fs::path& path() const { return mount_; }
  void hold() { std::ofstream{flag_}; }
  void release() { fs::remove(flag_); }
  bool holding() const { return fs::exists(flag_); }
  std::string said() const {
    std::ifstream file{log_};
    return {std::istreambuf_iterator<char>{file}, {}};
  }

 private:
  fs::path mount_;
  fs::path flag_;
  fs::path log_;
  pid_t child_ = -1;
  bool mounted_ = false;
};

// The console's lines, which the mixer's threads write.
class Lines {
 public:
  Console console() {
    return [this](const std::string& line) {
      const std::scoped_lock lock{mutex_};
      lines_.push_back(line);
    };
  }
  std::vector<std::string> get() const {
    const std::scoped_lock lock{mutex_};
    return lines_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

// Whether a thread of this process waits for an answer of a FUSE file system.
bool aThreadWaitsForTheFileSystem() {
  for (const auto& task : fs::directory_iterator{"/proc/self/task"}) {
    std::ifstream file{task.path() / "wchan"};
    std::string waits;
    std::getline(file, waits);
    if (waits == "request_wait_answer") return true;
  }
  return false;
}

// Lets go of the held folder once told to, or, where the calls that the test makes wait for it,
// after a while, so that the test ends and says so.
class LetGoLater {
 public:
  explicit LetGoLater(HeldFolder& folder)
      : thread_{[this, &folder] {
          std::unique_lock lock{mutex_};
          changed_.wait_for(lock, 10s, [&] { return done_; });
          folder.release();
        }} {}
  LetGoLater(const LetGoLater&) = delete;
  LetGoLater& operator=(const LetGoLater&) = delete;
  ~LetGoLater() {
    {
      const std::scoped_lock lock{mutex_};
      done_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool done_ = false;
  std::thread thread_;
};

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

  // What the file system says of the calls that it held.
  void expectOnlyTheSoundThreadHeld() {
    const std::string said = held_->said();
    EXPECT_THAT(said, testing::HasSubstr("held ")) << "the sound thread was never held";
    EXPECT_THAT(said,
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
  Lines console;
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
  expectOnlyTheSoundThreadHeld();
}

// The end waits a while for the sound thread, and then says what holds it up: here its files, not
// the device.
TEST_F(HeldSounds, AreNamedAsWhatHoldsUpTheEnd) {
  HeldFolder& held = *held_;
  // The sound thread, left held at the end, outlives the mixer, and keeps its console alive.
  const auto lines = std::make_shared<Lines>();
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
  expectOnlyTheSoundThreadHeld();
}

}  // namespace
}  // namespace kingfall
