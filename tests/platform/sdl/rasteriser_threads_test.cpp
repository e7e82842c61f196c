/*
 * Checks the thread count worked out from pixels and cores, and that LP_NUM_THREADS receives a
 * count only where the user has set none.
 */
#include "platform/sdl/rasteriser_threads.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <string>

namespace kingfall {
namespace {

TEST(RasteriserThreads, AreOneForEachMillionPixelsOfTheDisplayAndNoMoreThanTheCores) {
  struct Case {
    long pixels;
    int cores;
    int threads;
  };
  // Part of a million counts as a whole one: 3840 x 2160 is 8,294,400 pixels, so 9 threads, or 4
  // on four cores.
  for (const auto& [pixels, cores, threads] : {
           Case{0, 15, 1},  // no display found
           Case{1280L * 720, 15, 1}, Case{1'000'000, 15, 1}, Case{1'000'001, 15, 2},
           Case{1920L * 1080, 15, 3}, Case{3840L * 2160, 15, 9}, Case{3840L * 2160, 4, 4},
           Case{3840L * 2160, 0, 1},  // the cores unknown
       }) {
    EXPECT_EQ(sdl::rasteriserThreadsFor(pixels, cores), threads) << pixels << " on " << cores;
  }
}

TEST(RasteriserThreads, ThatTheUserHasSetStand) {
  const char* before = std::getenv("LP_NUM_THREADS");
  // Copied, since setenv and unsetenv may invalidate what getenv returned; afterwards the pointer
  // only tells set from unset.
  const std::string kept = before ? before : "";
  setenv("LP_NUM_THREADS", "7", 1);
  sdl::limitRasteriserThreads();
  EXPECT_STREQ(std::getenv("LP_NUM_THREADS"), "7");

  unsetenv("LP_NUM_THREADS");
  sdl::limitRasteriserThreads();
  ASSERT_NE(std::getenv("LP_NUM_THREADS"), nullptr);
  // The exact count depends on the machine.
  EXPECT_GE(std::stoi(std::getenv("LP_NUM_THREADS")), 1);

  if (before) {
    setenv("LP_NUM_THREADS", kept.c_str(), 1);
  } else {
    unsetenv("LP_NUM_THREADS");
  }
}

}  // namespace
}  // namespace kingfall
