#pragma once

#include <optional>
#include <string>

namespace kingfall {

// What the system's limits on a process allow the game, and the words for what they refuse it,
// each of which names the limit to raise and the shell's command for it.

// Raises the limit on open files as far as the system lets any process raise its own, as programs
// that open many do: the lower, or soft, limit that many systems start with is far below what they
// allow.
void raiseOpenFilesLimit();

// Why the game cannot start, where it may open fewer than `needed` files at once; none where it may
// open enough.
std::optional<std::string> tooFewOpenFiles(long needed);

// The words for a thread that the system refused to start, given its own words for it, and for
// memory that it refused to give.
std::string threadRefused(const std::string& systemWords);
std::string memoryRefused();

}  // namespace kingfall
