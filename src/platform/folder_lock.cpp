#include "platform/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace kingfall {
namespace {

int openFolder(const std::filesystem::path& folder) {
  return open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// A folder stays the same one when it is renamed, but one made again in its place is another.
bool isSameFolder(int descriptor, const std::filesystem::path& folder) {
  struct stat held {};
  struct stat there {};
  return descriptor >= 0 && fstat(descriptor, &held) == 0 && stat(folder.c_str(), &there) == 0 &&
         held.st_dev == there.st_dev && held.st_ino == there.st_ino;
}

}  // namespace

FolderLock::FolderLock(const std::filesystem::path& folder) {
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  // The lock is on the folder itself, which leaves no file behind. Unlike a lock by fcntl, flock's
  // outlasts the closing of other descriptors of the folder, such as those that sync it.
  descriptor_ = openFolder(folder);
  if (descriptor_ < 0) return;
  int result = 0;
  do {
    result = flock(descriptor_, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  heldElsewhere_ = result != 0 && errno == EWOULDBLOCK;
}

FolderLock::FolderLock(FolderLock&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), heldElsewhere_(other.heldElsewhere_) {}

FolderLock::~FolderLock() {
  if (descriptor_ >= 0) close(descriptor_);
}

bool FolderLock::isAt(const std::filesystem::path& folder) const {
  return isSameFolder(descriptor_, folder);
}

SaveFolder::SaveFolder(const std::filesystem::path& folder)
    : path_(folder), first_(openFolder(folder)) {}

SaveFolder::SaveFolder(SaveFolder&& other) noexcept
    : path_(std::move(other.path_)),
      first_(std::exchange(other.first_, -1)),
      taken_(std::move(other.taken_)) {}

SaveFolder::~SaveFolder() {
  if (first_ >= 0) close(first_);
}

bool SaveFolder::isOurs() {
  if (isSameFolder(first_, path_) || (taken_ && taken_->isAt(path_))) return true;
  taken_.reset();
  taken_.emplace(path_);
  if (!taken_->heldElsewhere()) return true;  // one that cannot be locked is saved into unguarded
  taken_.reset();
  return false;
}

}  // namespace kingfall
