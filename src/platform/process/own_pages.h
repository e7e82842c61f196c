#pragma once

namespace kingfall {

// Keeps the pages of the program's own file, its code and its constants, in memory for as long as
// it runs, locked where the system lets it and read in at once elsewhere. Installed on a network
// file system, as in a home on a server, the program would otherwise wait for that server the
// first time that it ran a part of its code, or again once the system had let the page go: so a
// button tapped while the server is away would wait for it. Returns whether they are locked.
bool keepOwnPagesInMemory();

}  // namespace kingfall
