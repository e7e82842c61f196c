#pragma once

#include <chrono>
#include <string>

namespace kingfall {

// How the process ends: with an exit status, or by a signal, as that signal's own action ends it,
// so that whoever started it, a shell or a service manager, sees which.
struct Ending {
  int status = 0;
  int signal = 0;  // none where 0
};

// What the process lets go of itself as it leaves in haste. A thread that the kernel holds in a
// write to a disk that no longer answers keeps every descriptor of the process open until the disk
// answers, however the process ends: its locks would keep another copy of the game out, and its
// connection to the display its windows on the screen. So the locks on these descriptors are
// unlocked, and these connections are shut. One that is about to be closed is forgotten first.
void unlockAsItLeaves(int descriptor);
void shutAsItLeaves(int descriptor);
void forget(int descriptor);

// Ends the process at once, from whichever thread, having let go of those and handed on the last
// console lines, without what exit would do first.
[[noreturn]] void leave(Ending ending);

// Unless the process has ended `bound` from now, says `line` then on standard error, if it is not
// empty, and leaves.
void leaveAfter(std::chrono::milliseconds bound, std::string line, Ending ending);

}  // namespace kingfall
