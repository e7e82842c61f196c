#pragma once

namespace kingfall {

// The box's own program: the game's, started anew with the arguments that a sdl::MessageBox passes
// it, to show one box and nothing else. Returns its exit status.
int runMessageBox(int argc, char** argv);

}  // namespace kingfall
