#pragma once

#include <string>

namespace kingfall::sdl {

// Tells the player something in a box of its own, where a display can show one, and waits until it
// is closed. Needs no window of the game's, so it serves before one is open.
void showMessageBox(const std::string& title, const std::string& text);

}  // namespace kingfall::sdl
