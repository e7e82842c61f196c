#pragma once

#include <filesystem>

namespace kingfall {

// Keeps a second copy of the game off a folder while this one uses it, so that the two do not save
// over each other. The kernel lets go of it when the process ends, however it ends, so a copy that
// died blocks nothing.
class FolderLock {
 public:
  // Makes the folder if it can. One that cannot be made or opened stays unguarded.
  explicit FolderLock(const std::filesystem::path& folder);
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();

  // Whether another process held the folder already, so that this one must leave it alone.
  bool heldElsewhere() const { return heldElsewhere_; }

 private:
  int descriptor_ = -1;
  bool heldElsewhere_ = false;
};

}  // namespace kingfall
