/*
 * Plays each scene on each device with seeded random touches and checks the game's rules as it
 * goes. Gestures and the waits between them advance the game through one frame counter, which also
 * bounds the run and times how long the player has been stuck. Turns are checked on frames that
 * make a sound, progress and available controls after each gesture.
 */
#include <algorithm>
#include <cstdlib>

#include "battle/side.h"
#include "support/battles.h"
#include "support/devices.h"
#include "support/playthrough.h"

namespace kingfall {
namespace {

using enum Touch::Phase;

// Text that does not start with a number counts as 0, which for the frames means no gestures at
// all.
int setting(const char* variable, int usual) {
  const char* text = std::getenv(variable);
  return text ? std::atoi(text) : usual;
}

// Taps, drags, holds, slides off and cancels, on the controls and off them, and watches for what
// must never happen.
class RandomPlayer {
 public:
  RandomPlayer(Playthrough& game, std::uint32_t seed) : game_(game), random_(seed) {}

  // The last gesture may run past the count. A failure ends the run, and on later devices of the
  // same test nothing is played.
  void play(int frames) {
    while (played_ < frames && !testing::Test::HasFailure()) {
      gesture();
      pass(random_.draw({0, 20}));
      checkProgressOnlyGrows();
      checkSomethingToDo();
    }
  }

 private:
  bool oneIn(int odds) { return random_.draw({1, odds}) == 1; }
  Vec2 scatter(int reach) {
    return {1.0 * random_.draw({-reach, reach}), 1.0 * random_.draw({-reach, reach})};
  }

  Vec2 somewhere() {
    const auto controls = game_.objects(&SeenObject::touchable);
    if (controls.empty() || oneIn(5)) return game_.stage().screen.centre() + scatter(320);
    const SeenObject& control = controls[random_.draw({0, static_cast<int>(controls.size()) - 1})];
    // Seldom the way out, or no battle would get far.
    const bool leaves = game_.shows("resumeBtn") && control.size() == Size{64, 64};
    return leaves && !oneIn(10) ? Vec2{} : control.screen + scatter(oneIn(4) ? 40 : 5);
  }

  // The stride stays the same through a drag, so 25 moves of 60 units carry the finger 1500 along
  // an axis, far off the control.
  void gesture() {
    Runtime& runtime = game_.runtime();
    Vec2 finger = somewhere();
    runtime.touch({began, finger});
    if (oneIn(4)) pass(random_.draw({1, 30}));
    if (oneIn(2)) {
      const Vec2 stride = scatter(oneIn(4) ? 60 : 4);
      for (int moves = random_.draw({1, 25}); moves > 0; --moves) {
        runtime.touch({moved, finger += stride});
        if (oneIn(3)) pass(1);
      }
    }
    // One touch in 25 is left without an end, so the next gesture begins while it is still down.
    if (!oneIn(25)) runtime.touch({oneIn(8) ? cancelled : ended, finger});
  }

  // Frames pass singly, so that a shot's sound is met while its flash is still on an early frame.
  void pass(int frames) {
    for (int i = 0; i < frames; ++i, ++played_) {
      game_.frames(1);
      if (std::exchange(visit_, game_.runtime().scenes.visit()) != visit_)
        nextShooter_ = Side::home;
      if (!game_.takeSounds().empty()) checkSidesTakeTurns();
    }
  }

  // A shot is known by its flashes, which are on their first or second frame when it is heard.
  void checkSidesTakeTurns() {
    const auto flashes = game_.shown("fireSprites");
    if (flashes.empty() || dynamic_cast<const Sprite&>(*flashes.back().shape).frame() > 1) return;
    // One flash can be met on two frames, and counts once. Holding it keeps a new flash from
    // taking its address and passing for it.
    if (std::exchange(lastFlash_, hold(*const_cast<Shape*>(flashes.back().shape))) == lastFlash_)
      return;
    const Side shooter = flashes.back().at().x < 1100 ? Side::home : Side::enemy;
    EXPECT_EQ(shooter, nextShooter_) << "a turn fired twice in " << game_.scene();
    nextShooter_ = opposite(shooter);
  }

  void checkProgressOnlyGrows() {
    for (const auto& [name, value] : game_.data().fields()) {
      if (name.find("brick") != std::string::npos || name == "volume" || name == "music") continue;
      // The exchange stores the new value as it hands back the old: 300 followed by 250 fails, and
      // 250 is then the mark to keep.
      EXPECT_GE(value, std::exchange(progress_[name], value)) << name << " fell";
    }
  }

  void checkSomethingToDo() {
    const auto offered = game_.objects([](const SeenObject& object) {
      return object.touchable() && !object.image()->path.ends_with("soundBtn.png") &&
             !object.image()->path.ends_with("muteBtn.png");
    });
    // The sound buttons do not count, as they lead nowhere.
    if (!offered.empty()) lastOffer_ = played_;
    EXPECT_LT(played_ - lastOffer_, 60 * framesPerSecond) << "stuck in " << game_.scene();
  }

  Playthrough& game_;
  Random random_;
  int played_ = 0;
  int lastOffer_ = 0;
  int visit_ = 0;
  Side nextShooter_ = Side::home;
  std::shared_ptr<Shape> lastFlash_;
  Fields progress_;
};

class RandomPlay : public testing::TestWithParam<std::string> {};
INSTANTIATE_TEST_SUITE_P(, RandomPlay, testing::ValuesIn(allScenes()), sceneName);

// For a long run, set KINGFALL_RANDOM_FRAMES (for each scene and screen) and KINGFALL_RANDOM_SEED.
TEST_P(RandomPlay, BreaksNothing) {
  std::uint32_t seed = setting("KINGFALL_RANDOM_SEED", 1);
  SCOPED_TRACE("KINGFALL_RANDOM_SEED=" + std::to_string(seed));
  // Gives each scene its own sequence: from seed 1, the letters "ab" give 31 + 97 = 128, then 128
  // * 31 + 98 = 4066. Overflow wraps, as the seed is unsigned.
  for (const char letter : GetParam()) seed = seed * 31 + letter;

  for (const Device& device : allDevices()) {
    SCOPED_TRACE(device.model + ", " + std::to_string(device.pixels.width) + " wide");
    // The seed is raised here, before the player below takes the same value.
    Playthrough game{{.scene = GetParam(), .seed = ++seed, .device = device}};
    for (const CampaignLevel& level : campaign()) game.data().set(unlockKey(level), 1);
    RandomPlayer{game, seed}.play(setting("KINGFALL_RANDOM_FRAMES", 2500));
  }
}

}  // namespace
}  // namespace kingfall
