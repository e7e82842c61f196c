#include <SDL.h>
#include <gmock/gmock.h>

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

#include "platform/core/runtime.h"
#include "platform/sdl/events.h"
#include "platform/sdl/handles.h"
#include "playtest/temporary_folder.h"
#include "support/patience.h"

namespace kingfall {

using namespace std::chrono_literals;

namespace {

namespace fs = std::filesystem;

class Silence : public Speaker {
  void load(const std::string&) override {}
  void play(const std::string&) override {}
  void playMusic(const std::string&, Time) override {}
  void stopMusic() override {}
  void setMasterVolume(double) override {}
  void reset() override {}
};

class NoLetters : public Font {
  Size measure(const std::string&, double) const override { return {}; }
};

// Holds the record's thread where it tells of a failed save, as a disk that no longer answers
// would hold it in the middle of a write, until it is let go, however long the main thread takes
// meanwhile. It measures nothing; a save that never fails fails the test once the tests' patience
// is spent.
class Stall {
 public:
  void hold() {
    std::unique_lock lock{mutex_};
    held_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return released_; });
    held_ = false;
  }
  bool holding() {
    const std::lock_guard lock{mutex_};
    return held_;
  }
  [[nodiscard]] bool awaitHolding() {
    std::unique_lock lock{mutex_};
    return changed_.wait_for(lock, patience, [this] { return held_; });
  }
  void release() {
    {
      const std::lock_guard lock{mutex_};
      released_ = true;
    }
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false;
  bool released_ = false;
};

// Lets the stall go when it ends, whatever the test found, so that the record can end too.
struct Release {
  Stall& stall;
  ~Release() { stall.release(); }
};

// Video for a window that only takes events.
struct Video {
  Video() {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_Init(SDL_INIT_VIDEO);
  }
  Video(const Video&) = delete;
  Video& operator=(const Video&) = delete;
  ~Video() { SDL_Quit(); }
};

TEST(StalledDisk, LeavingTheWindowWaitsForNoSaveButHandsOverWhatIsUnsaved) {
  const TemporaryFolder folder;
  const fs::path obstacle = folder.path() / "share";
  std::ofstream{obstacle} << "a file, where a folder should be";
  const fs::path documents = obstacle / "kingfall";
  Stall stall;
  Silence silence;
  const NoLetters font;
  Runtime runtime{{.device = {"desktop", {1140, 640}},
                   .documents = documents,
                   .speaker = silence,
                   .font = font,
                   .console = [&](const std::string&) { stall.hold(); }},
                  {.content = {570, 320}},
                  "progress.json"};
  const Release release{stall};
  runtime.data.set("wins", 1);
  runtime.data.advance(1s);
  ASSERT_TRUE(stall.awaitHolding()) << "the save never failed, to be held";

  const Video video;
  const sdl::Handle<SDL_Window, SDL_DestroyWindow> window{SDL_CreateWindow("", 0, 0, 570, 320, 0)};
  sdl::Events events{*window, runtime};
  double wins = 1;
  for (const SDL_Event leaving : {
           SDL_Event{.window = {.type = SDL_WINDOWEVENT, .event = SDL_WINDOWEVENT_FOCUS_LOST}},
           SDL_Event{.window = {.type = SDL_WINDOWEVENT, .event = SDL_WINDOWEVENT_MINIMIZED}},
           SDL_Event{.type = SDL_APP_WILLENTERBACKGROUND},
       }) {
    runtime.data.set("wins", ++wins);
    SDL_Event event = leaving;
    SDL_PushEvent(&event);
    events.dispatch();
    ASSERT_TRUE(stall.holding()) << "leaving the window waited for the stalled save";
  }

  fs::remove(obstacle);
  stall.release();
  // No frame goes by: the latest fields were handed over as the window was left.
  const fs::path saved = documents / "progress.json";
  ASSERT_TRUE(eventually([&] { return fs::exists(saved); })) << "the unsaved fields were not saved";
  EXPECT_EQ(SaveFile(saved, {}).read(), (Fields{{"wins", wins}}));
}

// A save that waits for long on a disk that does not answer is told once, and the record goes on
// waiting for it.
TEST(StalledDisk, IsToldOnceASaveHasWaitedTenSeconds) {
  const TemporaryFolder folder;
  const fs::path obstacle = folder.path() / "share";
  std::ofstream{obstacle} << "a file, where a folder should be";
  Stall stall;
  const Release release{stall};
  std::vector<SaveTrouble> told;
  Record data{
      SaveFile{obstacle / "kingfall" / "progress.json", [&](const std::string&) { stall.hold(); }},
      Record::Writing::onItsOwnThread,
      [&](const SaveTrouble& trouble) { told.push_back(trouble); }};
  data.set("wins", 1);
  data.advance(1s);
  ASSERT_TRUE(stall.awaitHolding()) << "the save never failed, to be held";
  data.advance(Record::stallTold - 1ms);
  EXPECT_THAT(told, testing::IsEmpty()) << "told before the save had waited long";
  for (int frames = 0; frames < 100; ++frames) data.advance(framePeriod);
  EXPECT_THAT(told, testing::ElementsAre(SaveTrouble{SaveTrouble::Kind::stalled, ""}));
  told.clear();
  fs::remove(obstacle);
  stall.release();
}

// The runtime passes on what the record has to tell, on the thread that plays its frames, and the
// record saves on once the player has read it.
TEST(FailingSaves, AreToldOnceOnTheThreadThatPlaysTheFramesAndSavingGoesOn) {
  const TemporaryFolder folder;
  const fs::path obstacle = folder.path() / "share";
  std::ofstream{obstacle} << "a file, where a folder should be";
  const fs::path saved = obstacle / "kingfall" / "progress.json";
  const auto playing = std::this_thread::get_id();
  std::vector<SaveTrouble::Kind> told;
  bool elsewhere = false;
  Silence silence;
  const NoLetters font;
  Runtime runtime{{.device = {"desktop", {1140, 640}},
                   .documents = saved.parent_path(),
                   .speaker = silence,
                   .font = font,
                   .console = [](const std::string&) {},
                   .notice =
                       [&](const SaveTrouble& trouble) {
                         if (std::this_thread::get_id() != playing) {
                           elsewhere = true;
                           return;
                         }
                         told.push_back(trouble.kind);
                         fs::remove(obstacle);
                       }},
                  {.content = {570, 320}},
                  "progress.json"};
  runtime.data.set("wins", 1);
  // However long the record's thread takes, within the tests' patience; this measures nothing.
  ASSERT_TRUE(eventually([&] {
    runtime.data.advance(1s);
    return fs::exists(saved);
  })) << "the record did not save once the player had been told";
  EXPECT_FALSE(elsewhere) << "told on the record's own thread";
  EXPECT_THAT(told, testing::ElementsAre(SaveTrouble::Kind::failing));
  EXPECT_EQ(SaveFile(saved, {}).read(), (Fields{{"wins", 1}}));
}

}  // namespace
}  // namespace kingfall
