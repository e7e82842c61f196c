/*
 * Derives a thread count from the largest desktop's pixels and the cores, and passes it on through
 * the environment.
 */
#include "platform/sdl/rasteriser_threads.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace kingfall::sdl {

int rasteriserThreadsFor(long pixels, int cores) {
  constexpr long pixelsAThread = 1'000'000;
  // Rounded up: 1920 x 1080 is 2,073,600 pixels, which makes 3 threads, or 2 on two cores.
  const long threads = (pixels + pixelsAThread - 1) / pixelsAThread;
  return static_cast<int>(std::clamp(threads, 1L, static_cast<long>(std::max(cores, 1))));
}

void limitRasteriserThreads() {
  // Stays 0 where no display answers, which the clamp turns into 1 thread.
  long most = 0;
  for (int display = 0; display < SDL_GetNumVideoDisplays(); ++display) {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(display, &mode) == 0) {
      most = std::max(most, static_cast<long>(mode.w) * mode.h);
    }
  }
  const int threads = rasteriserThreadsFor(most, SDL_GetCPUCount());
  setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 0);
}

}  // namespace kingfall::sdl
