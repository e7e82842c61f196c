#pragma once

#include <string_view>

namespace kingfall {

// Makes the process indifferent to what its standard streams are. Descriptors 0 to 2 that were
// closed are opened on /dev/null, before any file or display connection can take their numbers and
// have console lines written into it; a reader that went away no longer ends the process; and
// nothing that this process writes to a pipe, a terminal or a socket ever waits, so that a reader
// that stopped reading holds up no thread, the libraries' own included. Whoever else writes to the
// same stream still waits as before. A pipe or a terminal is opened again for that; a socket or a
// regular file is handed what comes through a pipe of the process's own, a socket dropping the
// lines that it cannot take at once, and a file on a disk that does not answer holding up only the
// writer. Nothing here asks the file system that a regular file is on anything, since one that
// holds its calls would hold up the start. The game's own lines go to a thread of their own, the
// writer, which hands on the last ones as the process exits. Call it first, before anything opens a
// file or starts a thread.
void settleStandardStreams();

// Hands the line and its newline to the writer, which writes it in one piece if the descriptor
// takes it at once, else drops it. Returns at once, from whichever thread, whatever holds up the
// writer: a regular file on a disk that no longer answers holds up every write to it, and nothing
// here asks that disk anything. Lines that come while the writer is held up wait for it, up to a
// bound past which each is dropped whole. Where the streams were not settled, the writer has ended,
// or the process has no descriptor left for a copy of one other than standard output and error
// (which have theirs from the start), the line is written at once instead.
void writeLine(int descriptor, std::string_view line);

// Hands on the lines that the writer still holds, and those that libraries wrote to a socket, for
// a process that is about to end without exit's own tidying up, as by _exit; within half a second
// at most, after which what is left is dropped. Once it returns, nothing more written to a socket
// reaches it.
void handOnTheLastLines();

}  // namespace kingfall
