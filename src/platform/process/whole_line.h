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

// Writes a whole line, newline and all, if the stream takes it at once; else drops it. A stream
// that waits says here whether it has room, but a regular file always does, and a disk that does
// not answer holds the write up all the same. `cutShort` is the file where a line went in part,
// as the rest of a library's line may make it: its newline is still to be written before the next
// line there, so that the two are not glued.
void writeWhole(int descriptor, const std::string& whole, std::optional<FileIdentity>* cutShort);

}  // namespace kingfall
