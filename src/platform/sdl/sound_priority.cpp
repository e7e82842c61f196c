#include "platform/sdl/sound_priority.h"

#include <SDL.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>

namespace kingfall::sdl {

// RealtimeKit may refuse a real-time priority, by the desktop's policy or because its share of
// threads for the user is used up. Then the thread asks for a high one instead, as SDL would have
// without the hint. A refusal of that too leaves it as it is, and is told nowhere: the sound plays
// on as before.
//
// SDL marks the thread to drop its priority in any child before it asks, so a refused thread
// reads as SCHED_OTHER with that mark: the mark says nothing of the priority, and is left out.
void raiseWhereRefused() {
  if ((sched_getscheduler(0) & ~SCHED_RESET_ON_FORK) != SCHED_OTHER) return;
  const auto thread = static_cast<id_t>(gettid());
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, thread);
  if (errno != 0 || nice < 0) return;
  SDL_LinuxSetThreadPriorityAndPolicy(thread, SDL_THREAD_PRIORITY_TIME_CRITICAL, SCHED_OTHER);
}

}  // namespace kingfall::sdl
