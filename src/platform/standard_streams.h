#pragma once

namespace kingfall {

// Makes the process indifferent to what its standard streams are. Descriptors 0 to 2 that were
// closed are opened on /dev/null, before any file or display connection can take their numbers and
// have console lines written into it; and a reader that went away no longer ends the process, so a
// line that cannot be written is only dropped. Call it first, before anything opens a file.
void settleStandardStreams();

}  // namespace kingfall
