#pragma once

#include <string_view>

namespace kingfall {

// Makes the process indifferent to what its standard streams are. Descriptors 0 to 2 that were
// closed are opened on /dev/null, before any file or display connection can take their numbers and
// have console lines written into it; a reader that went away no longer ends the process; and where
// standard output or error is a pipe or a terminal, this process writes to it without waiting, so
// that a reader that stopped reading holds up no thread, the libraries' own included. The stream is
// opened again for that, and whoever else writes to it still waits as before. Call it first, before
// anything opens a file or starts a thread.
void settleStandardStreams();

// Writes the line and its newline to the descriptor, in one piece, if the descriptor takes it at
// once; else drops it. Never waits, from whichever thread.
void writeLine(int descriptor, std::string_view line);

}  // namespace kingfall
