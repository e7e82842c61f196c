#pragma once

namespace kingfall::sdl {

// Mesa's software rasteriser starts a thread for every core, and where there are many they spend
// more time handing tiles to one another than they save: on fifteen cores, a battle at 1140 x 640
// took 18 ms of CPU a frame with fifteen threads and 11 with one. This gives it one thread for
// each million pixels of the largest display, enough to draw a window that fills it within its
// frame, and never more than there are cores. To be called once video has started and before any
// window opens; a count that the user has set stands, and other drivers never read it.
void limitRasteriserThreads();

// The threads for a display of this many pixels on a machine with this many cores.
int rasteriserThreadsFor(long pixels, int cores);

}  // namespace kingfall::sdl
