#include "platform/records/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/process/leaving.h"

namespace kingfall {

Descriptor openFolder(const std::filesystem::path& folder) {
  return Descriptor{open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)};
}

bool isSameFolder(const Descriptor& held, const std::filesystem::path& folder) {
  return held && isSameFile(held.get(), openFolder(folder).get());
}

namespace {

// Unlike a lock by fcntl, flock's outlasts the closing of other descriptors of the file, such as
// those that sync the folder. Its error, if it could not be had.
int lock(const Descriptor& file) {
  int result = 0;
  do {
    result = flock(file.get(), LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  return result == 0 ? 0 : errno;
}

}  // namespace

FolderLock::FolderLock(const std::filesystem::path& folder) {
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  folder_ = openFolder(folder);
  if (!folder_) return;
  itself_ = Descriptor{openat(folder_.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  // Read only, a file that may not be written is locked as well; and whatever stands in its place,
  // a folder too, but a link, which could lead anywhere.
  constexpr int reading = O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
  file_ = Descriptor{openat(folder_.get(), ".lock", reading | O_CREAT,
                            S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH)};
  if (!file_ && errno == EISDIR) file_ = Descriptor{openat(folder_.get(), ".lock", reading)};
  const int fileError = file_ ? 0 : errno;
  for (Descriptor* held : {&itself_, &file_}) {
    if (!*held) continue;
    const int error = lock(*held);
    heldElsewhere_ = heldElsewhere_ || error == EWOULDBLOCK;
    if (error != 0) *held = Descriptor{};
    unlockAsItLeaves(held->get());
  }
  if (heldElsewhere_ || itself_ || file_) return;
  if (faccessat(folder_.get(), ".", W_OK | X_OK, AT_EACCESS) == 0) {
    const std::string why = fileError == ELOOP ? "it is a link"
                            : fileError != 0   ? std::strerror(fileError)
                                               : "the file system has no locks";
    cannotLock_ =
        "neither the folder nor " + (folder / ".lock").string() + " can be locked (" + why + ")";
  }
}

FolderLock::~FolderLock() {
  forget(itself_.get());
  forget(file_.get());
}

}  // namespace kingfall
