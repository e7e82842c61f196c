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

// Opened only to be known by, which needs no permission on the folder itself.
int openFolder(const std::filesystem::path& folder) {
  return open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// A folder stays the same one when it is renamed, but one made again in its place is another.
bool isSameFolder(int descriptor, const std::filesystem::path& folder) {
  struct stat held {};
  struct stat there {};
  return descriptor >= 0 && fstat(descriptor, &held) == 0 && stat(folder.c_str(), &there) == 0 &&
         held.st_dev == there.st_dev && held.st_ino == there.st_ino;
}

// The lock is on the folder itself, which leaves no file behind. A folder that may be written but
// not read cannot be opened for that, and there the lock is on a file in it, which every copy
// makes or finds alike.
int openForLocking(int folder) {
  const int opened = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (opened >= 0 || errno != EACCES) return opened;
  return openat(folder, ".lock", O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH);
}

}  // namespace

FolderLock::FolderLock(const std::filesystem::path& folder) {
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  folder_ = openFolder(folder);
  if (folder_ < 0) return;
  // Unlike a lock by fcntl, flock's outlasts the closing of other descriptors of the folder, such
  // as those that sync it.
  lock_ = openForLocking(folder_);
  if (lock_ < 0) return;
  int result = 0;
  do {
    result = flock(lock_, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  heldElsewhere_ = result != 0 && errno == EWOULDBLOCK;
}

FolderLock::FolderLock(FolderLock&& other) noexcept
    : folder_(std::exchange(other.folder_, -1)),
      lock_(std::exchange(other.lock_, -1)),
      heldElsewhere_(other.heldElsewhere_) {}

FolderLock::~FolderLock() {
  if (lock_ >= 0) close(lock_);
  if (folder_ >= 0) close(folder_);
}

bool FolderLock::isAt(const std::filesystem::path& folder) const {
  return isSameFolder(folder_, folder);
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
