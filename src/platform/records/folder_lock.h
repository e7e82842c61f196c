#pragma once

#include <filesystem>
#include <string>

#include "platform/process/descriptor.h"

namespace kingfall {

// Opened only to be known by, which needs no permission on the folder itself; none where it could
// not be opened.
Descriptor openFolder(const std::filesystem::path& folder);
// A folder stays the same one when it is renamed, but one made again in its place is another.
bool isSameFolder(const Descriptor& held, const std::filesystem::path& folder);

// Keeps a second copy of the game off a folder while this one uses it, so that the two do not save
// over each other. The kernel lets go of it when the process ends, however it ends, so a copy that
// died blocks nothing.
class FolderLock {
 public:
  // Makes the folder if it can. One that cannot be made, or that may not be written, stays
  // unguarded, since nothing can be saved in it anyway.
  explicit FolderLock(const std::filesystem::path& folder);
  FolderLock(FolderLock&& other) noexcept = default;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  FolderLock& operator=(FolderLock&&) = delete;
  ~FolderLock();

  // Whether another process held the folder already, so that this one must leave it alone.
  bool heldElsewhere() const { return heldElsewhere_; }
  // Why a folder that may be written could not be locked, so that this copy must save nothing in
  // it; empty where it was locked, or need not be.
  const std::string& cannotLock() const { return cannotLock_; }
  // The folder that this was taken on, as it was opened, by which to find it again whatever is at
  // its path by then; none where it could not be opened.
  const Descriptor& folder() const { return folder_; }

 private:
  Descriptor folder_;  // only to know the folder by
  // Every copy locks both the folder itself and a file in it, each where it can, whatever the
  // folder's permissions were as it started: one that may not be read cannot be opened to be
  // locked itself.
  Descriptor itself_;
  Descriptor file_;
  bool heldElsewhere_ = false;
  std::string cannotLock_;
};

}  // namespace kingfall
