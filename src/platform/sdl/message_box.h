#pragma once

#include <string>

namespace kingfall::sdl {

// Tells the player something in a box of its own, where a display can show one, and waits until it
// is closed. Needs no window of the game's, so it serves before one is open. A TERM, INT or HUP
// that comes meanwhile takes the box away, and then does what it would have done without one.
void showMessageBox(const std::string& title, const std::string& text);

}  // namespace kingfall::sdl
