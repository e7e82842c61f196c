#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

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

// The process groups that it ends as it leaves, such as a box's, which would otherwise stay on the
// screen for as long as such a thread keeps its end of the box's pipe open. One is forgotten
// before it is collected, so that no other group can have its number by then.
void endAsItLeaves(pid_t group);
void forgetGroup(pid_t group);

// Ends the process at once, from whichever thread, without what exit would do first. It lets go
// of those first, and only then says `line` on standard error, if it is not empty, and hands on the
// last console lines, since a write may be held up where the console is a file on a disk that no
// longer answers. Once one thread has begun to leave, another that calls it waits for the end.
[[noreturn]] void leave(Ending ending, std::string_view line = {});

// Whether a thread has begun to leave, so that what its letting go breaks, as the display's
// connection, need not be acted on.
bool leaving();

// Unless the process has ended `bound` from now, leaves then, saying `line`.
void leaveAfter(std::chrono::milliseconds bound, std::string line, Ending ending);

// As leaveAfter, for a wait that may yet end well: unless called off, which its end does, the
// process leaves `bound` after it was made, saying `line`, as `ending` says at that moment.
class LeavingDeadline {
 public:
  LeavingDeadline(std::chrono::milliseconds bound, std::string line, Ending (*ending)());
  LeavingDeadline(const LeavingDeadline&) = delete;
  LeavingDeadline& operator=(const LeavingDeadline&) = delete;
  ~LeavingDeadline();

  void callOff();

 private:
  struct Watch;
  std::shared_ptr<Watch> watch_;  // shared with the thread that waits, which may outlive this
};

}  // namespace kingfall
