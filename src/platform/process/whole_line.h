#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace kingfall {

// The file that a descriptor is open on, by which to know it once that descriptor has closed.
struct FileIdentity {
  dev_t device = 0;
  ino_t node = 0;
  bool operator==(const FileIdentity&) const = default;
};

// None where the descriptor is not open.
std::optional<FileIdentity> identityOf(int descriptor);

// Writes the line, newline and all, in one write, and only where the stream takes all of it at
// once; else drops it, so that a reader who stopped reading holds up nobody. A regular file always
// says that it has room, and a disk that does not answer holds the write up all the same, which is
// why the game's threads leave lines to the writer's. Where a library's line went in part,
// `cutShort` is set to that file: the newline that the line lacks goes there before the next one,
// so that the two are not glued together.
void writeWhole(int descriptor, const std::string& whole, std::optional<FileIdentity>* cutShort);

}  // namespace kingfall
