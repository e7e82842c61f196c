#pragma once

#include <fcntl.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "platform/process/descriptor.h"
#include "platform/records/folder_lock.h"

namespace kingfall {

// The folder that the saves of this copy go into, which no other copy may save into meanwhile: one
// folder at a time is ours, the one that is checked at the path, saved into and locked. At first it
// is `locked`, the one that this process locked as it started; without it, the one at the path as
// this is made. Should it be deleted, moved away or replaced, the folder in its place is locked
// here, unless another copy holds it already, and is ours from then on, found by the lock's
// descriptor and not by its path. Should the first come back to the path, it is ours again, and the
// one that took its place is let go; should that one come back in its turn, it is ours again too.
//
// With each folder it keeps what its user knows of what is in it, `Kept`, which starts empty: the
// first's for as long as this lives, and that of one that took its place for as long as it stays
// ours, or is let go and comes back with no other folder taking the place meanwhile.
template <typename Kept>
class SaveFolder {
 public:
  explicit SaveFolder(const std::filesystem::path& folder, const FolderLock* locked = nullptr)
      : path_(folder),
        first_(locked
                   ? Descriptor{locked->folder() ? fcntl(locked->folder().get(), F_DUPFD_CLOEXEC, 0)
                                                 : -1}
                   : openFolder(folder)) {}

  // Makes the folder now at the path ours, where a save may go into it; or says why a save may not,
  // as where another copy holds it.
  std::optional<std::string> whyNotOurs() {
    if (isSameFolder(ours(), path_)) return std::nullopt;
    // The first, put back, is ours again: it was locked all along, where it was locked at all. What
    // was saved in the one that stood in for it is in the record too, and goes into the first with
    // the next save. Nothing more is saved in that one, so it is let go; but it is known again,
    // should it come back in its turn.
    if (isSameFolder(first_, path_)) {
      if (standIn_) {
        letGo_ = Descriptor{fcntl(standIn_->lock.folder().get(), F_DUPFD_CLOEXEC, 0)};
        inLetGo_ = std::move(standIn_->kept);
      }
      standIn_.reset();
      return std::nullopt;
    }
    const bool cameBack = isSameFolder(letGo_, path_);
    standIn_.reset();
    standIn_.emplace(path_);
    // Any other folder is new to this, whatever was saved in it before.
    Kept known = std::exchange(inLetGo_, Kept{});
    if (cameBack) standIn_->kept = std::move(known);
    const std::string replaced =
        "the save folder " + path_.string() + " was deleted or replaced, and ";
    if (standIn_->lock.heldElsewhere()) {
      standIn_.reset();
      return replaced + "another copy of the game saves there now";
    }
    if (!standIn_->lock.cannotLock().empty()) {
      std::string why = replaced + "in the one in its place " + standIn_->lock.cannotLock() +
                        ", to keep another copy of the game from saving there too";
      standIn_.reset();
      return why;
    }
    return std::nullopt;
  }

  // The folder that is ours: held open, so that a save goes into it whatever has taken its place at
  // the path meanwhile; -1 where it could not be opened.
  int descriptor() const { return ours().get(); }
  // What is kept with the folder that is ours.
  Kept& kept() { return standIn_ ? standIn_->kept : inFirst_; }

 private:
  struct StandIn {
    explicit StandIn(const std::filesystem::path& folder) : lock(folder) {}
    FolderLock lock;
    Kept kept{};
  };

  const Descriptor& ours() const { return standIn_ ? standIn_->lock.folder() : first_; }

  std::filesystem::path path_;
  Descriptor first_;  // kept open, so that no folder made later can have its number
  Kept inFirst_{};
  std::optional<StandIn> standIn_;  // the one that took the first's place
  // The one that was let go as the first came back, by which to know it should it come back too.
  Descriptor letGo_;
  Kept inLetGo_{};
};

}  // namespace kingfall
