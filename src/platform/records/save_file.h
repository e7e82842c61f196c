#pragma once

#include <cstddef>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/process/console.h"
#include "platform/process/descriptor.h"
#include "platform/records/folder_lock.h"
#include "platform/records/save_folder.h"

namespace kingfall {

using Fields = std::map<std::string, double, std::less<>>;

// What became of one save.
struct SaveOutcome {
  enum class Kind {
    written,  // or there was nowhere to write it
    failed,   // worth trying again
    refused,  // and so will every save after it be
  };
  Kind kind = Kind::written;
  std::string why;  // for a save that failed or was refused: what stood in its way, and where

  bool operator==(const SaveOutcome&) const = default;
};

// A JSON object of numbers on disk, which no crash and no failed write can damage, and which
// another copy of the game, or anyone else, may write without losing it to this one.
class SaveFile {
 public:
  // Without a path there is nowhere to save: nothing is read, and nothing written. The record is
  // read from and saved into `locked`, the folder as this process locked it, whenever that is at
  // the path; without it, into the folder at the path as this is made.
  SaveFile(std::optional<std::filesystem::path> path, Console console,
           const FolderLock* locked = nullptr);

  // Empty if there is no file. A file that makes no sense, or whose values are not all numbers, is
  // put aside under another name before it is saved over. A file that is there but may not be
  // read is left alone, and every save is refused.
  Fields read();
  // What read found in the place of the record that made no sense, and set aside before it started
  // afresh: why, and the whole path that it is kept under. None where it found no such thing, or
  // could not set it aside.
  struct SetAside {
    std::string why;
    std::filesystem::path keptAs;
  };
  const std::optional<SetAside>& setAsideOnReading() const { return setAsideOnReading_; }
  // Replaces the whole file or leaves it as it was. The file is replaced only where it is the one
  // that this last read or wrote in that folder, as it left it, or there is none; should another
  // have taken its place or have written over it, or should another copy of the game have the
  // folder (which it can have only once this one's was deleted or replaced), this save and all
  // after it are refused, and the folder let go.
  SaveOutcome write(const Fields& fields);

  // A file in the folder that the record is saved in.
  struct Place;

 private:
  // What a file was as this last read or wrote it, by which the same file written over in place is
  // told from it. Its permissions and owner are the player's to change.
  struct Likeness {
    off_t size = 0;
    timespec changed{};                 // when its bytes last changed
    std::optional<std::size_t> digest;  // of its bytes, where it was a regular file read whole
  };
  // The file at the path that this read or wrote last in one of the folders that have been ours,
  // kept open so that no file made after it is gone can be taken for it; none if there was none.
  // The save folder keeps one with each folder.
  struct Own {
    Descriptor file{};
    std::optional<Likeness> was{};
  };

  // The record in the folder that is ours now.
  Place record() const;
  // What this last read or wrote in the folder that is ours now.
  Own& own() { return folder_->kept(); }
  SaveOutcome refuse(std::string why);
  // Where the damaged file is kept, if one was there; said on the console where `say` is true,
  // as for a file put aside only as it is saved over, of which the player hears nothing else.
  std::optional<std::filesystem::path> putAside(const std::string& why, bool say);
  void letGoOfOwn();
  // Why a save may not replace `there`, the file now at the path, as where another has taken its
  // place or written over it since this last read or wrote it; none where it may, or where there is
  // none. Throws where it cannot be read.
  std::optional<std::string> whyNotOurs(const Descriptor& there, const Own& last) const;
  // Whether the file that `last` holds open is still as this last read or wrote it; throws where it
  // cannot be read.
  bool isAsItWas(const Own& last) const;

  std::optional<std::filesystem::path> path_;
  std::optional<SaveFolder<Own>> folder_;  // where there is a path
  Console console_;
  std::optional<std::string> asideBecause_;  // the file in place is still to be put aside
  std::optional<SetAside> setAsideOnReading_;
  std::optional<std::string> refusedBecause_;
  bool failing_ = false;
};

}  // namespace kingfall
