#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/process/descriptor.h"

namespace kingfall {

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

// The folder that the saves of this copy go into, which no other copy may save into meanwhile: one
// folder at a time is ours, the one that is checked at the path, saved into and locked. At first it
// is `locked`, the one that this process locked as it started; without it, the one at the path as
// this is made. Should it be deleted, moved away or replaced, the folder in its place is locked
// here, unless another copy holds it already, and is ours from then on, found by the lock's
// descriptor and not by its path. Should the first come back to the path, it is ours again, and the
// one that took its place is let go; should that one come back in its turn, it is ours again too.
class SaveFolder {
 public:
  explicit SaveFolder(const std::filesystem::path& folder, const FolderLock* locked = nullptr);
  SaveFolder(SaveFolder&& other) noexcept = default;
  SaveFolder(const SaveFolder&) = delete;
  SaveFolder& operator=(const SaveFolder&) = delete;
  SaveFolder& operator=(SaveFolder&&) = delete;
  ~SaveFolder() = default;

  // Makes the folder now at the path ours, where a save may go into it; or says why a save may not,
  // as where another copy holds it.
  std::optional<std::string> whyNotOurs();
  // The folder that is ours: held open, so that a save goes into it whatever has taken its place at
  // the path meanwhile; -1 where it could not be opened.
  int descriptor() const { return ours().get(); }
  // Which of the folders that have been ours it is: 0 for the first, and for each one that took its
  // place, a number that no other folder has had.
  unsigned which() const { return taken_ ? takenIs_ : 0; }

 private:
  const Descriptor& ours() const { return taken_ ? taken_->folder() : first_; }

  std::filesystem::path path_;
  Descriptor first_;  // kept open, so that no folder made later can have its number
  std::optional<FolderLock> taken_;
  unsigned takenIs_ = 0;   // which one that is
  unsigned numbered_ = 0;  // how many folders have been given a number
  // The one that was let go as the first came back, by which to know it should it come back too.
  Descriptor letGo_;
  unsigned letGoWas_ = 0;
};

}  // namespace kingfall
