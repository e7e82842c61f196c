#include "platform/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <system_error>

namespace kingfall {
namespace {

// Opened only to be known by, which needs no permission on the folder itself.
Descriptor openFolder(const std::filesystem::path& folder) {
  return Descriptor{open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)};
}

// A folder stays the same one when it is renamed, but one made again in its place is another.
bool isSameFolder(const Descriptor& held, const std::filesystem::path& folder) {
  return held && isSameFile(held.get(), openFolder(folder).get());
}

// The lock is on the folder itself, which leaves no file behind. A folder that may be written but
// not read cannot be opened for that, and there the lock is on a file in it, which every copy
// makes or finds alike.
Descriptor openForLocking(const Descriptor& folder) {
  Descriptor opened{openat(folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (opened || errno != EACCES) return opened;
  return Descriptor{openat(folder.get(), ".lock",
                           O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                           S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH)};
}

}  // namespace

FolderLock::FolderLock(const std::filesystem::path& folder) {
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  folder_ = openFolder(folder);
  if (!folder_) return;
  // Unlike a lock by fcntl, flock's outlasts the closing of other descriptors of the folder, such
  // as those that sync it.
  lock_ = openForLocking(folder_);
  if (!lock_) return;
  int result = 0;
  do {
    result = flock(lock_.get(), LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  heldElsewhere_ = result != 0 && errno == EWOULDBLOCK;
}

bool FolderLock::isAt(const std::filesystem::path& folder) const {
  return isSameFolder(folder_, folder);
}

SaveFolder::SaveFolder(const std::filesystem::path& folder)
    : path_(folder), first_(openFolder(folder)) {}

bool SaveFolder::isOurs() {
  if (isSameFolder(first_, path_) || (taken_ && taken_->isAt(path_))) return true;
  taken_.reset();
  taken_.emplace(path_);
  if (!taken_->heldElsewhere()) return true;  // one that cannot be locked is saved into unguarded
  taken_.reset();
  return false;
}

}  // namespace kingfall
