#pragma once

namespace kingfall::sdl {

// On SDL's sound thread, as it first mixes: where the thread has neither a real-time priority nor a
// high one, it asks for a high one.
void raiseWhereRefused();

}  // namespace kingfall::sdl
