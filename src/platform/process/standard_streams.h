#pragma once

#include <string_view>

namespace kingfall {

// Makes the process indifferent to what its standard streams are. Descriptors 0 to 2 that were
// closed are opened on /dev/null, before any file or display connection can take their numbers and
// have console lines written into it; a reader that went away no longer ends the process; and
// nothing that this process writes to standard output or error ever waits, so that a reader that
// stopped reading holds up no thread, the libraries' own included. Whoever else writes to the same
// stream still waits as before. A pipe or a terminal is opened again for that; a socket is handed
// what comes through a pipe of the process's own, by a thread that drops the lines the socket
// cannot take at once, and that hands on the last ones as the process exits. Call it first, before
// anything opens a file or starts a thread.
void settleStandardStreams();

// Writes the line and its newline to the descriptor, in one piece, if the descriptor takes it at
// once; else drops it. Never waits, from whichever thread.
void writeLine(int descriptor, std::string_view line);

// Hands on the lines that the relays still hold, for a process that is about to end without
// exit's own tidying up, as by _exit; within half a second at most. Once it returns, nothing more
// written to a socket reaches it.
void handOnTheLastLines();

}  // namespace kingfall
