#pragma once

#include <filesystem>
#include <optional>

#include "platform/descriptor.h"

namespace kingfall {

// Keeps a second copy of the game off a folder while this one uses it, so that the two do not save
// over each other. The kernel lets go of it when the process ends, however it ends, so a copy that
// died blocks nothing.
class FolderLock {
 public:
  // Makes the folder if it can. One that cannot be made, or that may be neither read nor written,
  // stays unguarded.
  explicit FolderLock(const std::filesystem::path& folder);
  FolderLock(FolderLock&& other) noexcept = default;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  FolderLock& operator=(FolderLock&&) = delete;
  ~FolderLock() = default;

  // Whether another process held the folder already, so that this one must leave it alone.
  bool heldElsewhere() const { return heldElsewhere_; }
  // Whether the folder at the path is still the one that this was taken on.
  bool isAt(const std::filesystem::path& folder) const;

 private:
  Descriptor folder_;  // only to know the folder by
  Descriptor lock_;
  bool heldElsewhere_ = false;
};

// The folder that the saves of this copy go into, which no other copy may save into meanwhile. At
// first it is the one at the path, which this process locked as it started, for as long as that
// one stays there. Should it be deleted, moved away or replaced, the folder in its place is locked
// here, unless another copy holds it already.
class SaveFolder {
 public:
  explicit SaveFolder(const std::filesystem::path& folder);
  SaveFolder(SaveFolder&& other) noexcept = default;
  SaveFolder(const SaveFolder&) = delete;
  SaveFolder& operator=(const SaveFolder&) = delete;
  SaveFolder& operator=(SaveFolder&&) = delete;
  ~SaveFolder() = default;

  // Whether a save may go into the folder now at the path: false where another copy holds it.
  bool isOurs();

 private:
  std::filesystem::path path_;
  Descriptor first_;  // kept open, so that no folder made later can have its number
  std::optional<FolderLock> taken_;
};

}  // namespace kingfall
