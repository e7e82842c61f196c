#pragma once

#include <string_view>

namespace kingfall::sdl {

// The first argument with which the game's program starts anew to show a box, and nothing else.
inline constexpr std::string_view messageBoxMode = "--message-box";

// The box's own program, given the arguments that a MessageBox passes it. Returns its exit status.
int runMessageBox(int argc, char** argv);

}  // namespace kingfall::sdl
