/*
 * Advances a clock by hand and checks what hangs on it: timers, listeners called once a frame, and
 * sprites. Timers need two calls a frame, one to move the clock and one to run what has come due,
 * while a sprite works out its frame from the clock alone. Dropping a returned Subscription
 * cancels nothing; only its cancel does.
 */
#include "platform/core/timers.h"

#include <gmock/gmock.h>

#include "platform/core/frame_listeners.h"
#include "platform/core/sprite.h"

namespace kingfall {

using namespace std::chrono_literals;

namespace {

using testing::ElementsAre;

void runFrames(Timers& timers, int count) {
  for (int i = 0; i < count; ++i) {
    timers.advance(framePeriod);
    timers.runDue();
  }
}

TEST(Timers, TickSeveralTimesAFrameWithoutDrifting) {
  Timers timers;
  int ticks = 0;
  timers.every(6ms, [&] { ++ticks; });
  runFrames(timers, 1);
  // A frame lasts 33.3 ms, so five ticks fit. The remainder must carry over: 1800 frames are a
  // minute, or 10,000 ticks, where frames rounded to 33 ms would give only 9900.
  EXPECT_EQ(ticks, 5);
  runFrames(timers, 1799);
  EXPECT_EQ(ticks, 10'000);
}

TEST(Timers, RunInDueOrderAndCountFromTheTimerThatArmedThem) {
  Timers timers;
  std::vector<double> times;
  const auto note = [&] { times.push_back(inMilliseconds(timers.now())); };
  timers.after(20ms, note);
  // Inside a callback the clock shows the time at which the timer was due. The inner timer
  // therefore counts from 5 and is due at 15, within the same frame.
  timers.after(5ms, [&] { timers.after(10ms, note); });
  timers.repeat(12ms, 2, [&](int) { note(); });
  runFrames(timers, 1);
  EXPECT_THAT(times, ElementsAre(12, 15, 20, 24));
  runFrames(timers, 10);
  EXPECT_EQ(times.size(), 4);
}

TEST(Timers, CancellingActsAtOnceFromAnywhere) {
  Timers timers;
  int ticks = 0;
  Subscription other;
  Subscription self = timers.every(5ms, [&] {
    ++ticks;
    self.cancel();
    other.cancel();
  });
  // Due at the same moment as the first timer, so it must be passed over although the run has
  // already begun.
  other = timers.after(5ms, [] { ADD_FAILURE(); });
  runFrames(timers, 2);
  self.cancel();
  EXPECT_EQ(ticks, 1);
}

TEST(FrameListeners, MayRemoveAndAddOthersWhileRunning) {
  FrameListeners listeners;
  std::string calls;
  Subscription second;
  Subscription first = listeners.add([&] {
    calls += 'a';
    first.cancel();
    second.cancel();
    listeners.add([&] { calls += 'd'; });
  });
  second = listeners.add([&] { calls += 'b'; });
  listeners.add([&] { calls += 'c'; });
  listeners.run();
  listeners.run();
  // The first run gives a and c, since b is removed before its turn and d waits for the next run,
  // which gives c and d.
  EXPECT_EQ(calls, "accd");
}

TEST(Sprite, WaitsThenLoopsThenRestsOnItsLastFrame) {
  Timers clock;
  Sprite sprite{{.columns = 3, .rows = 2, .duration = 600ms, .loops = 2}, {}, clock};
  clock.advance(250ms);
  EXPECT_EQ(sprite.frame(), 0);

  sprite.play();
  clock.advance(450ms);
  // Six frames in 600 ms are 100 ms each, so 450 ms shows frame 4: column 1 of 3, row 1 of 2. At
  // 750 ms the second loop is 150 ms old, and at 1250 ms both loops are over.
  EXPECT_EQ(sprite.region().topLeft, (Vec2{1.0 / 3, 0.5}));
  clock.advance(300ms);
  EXPECT_EQ(sprite.frame(), 1);
  clock.advance(500ms);
  EXPECT_EQ(sprite.frame(), 5);
}

}  // namespace
}  // namespace kingfall
