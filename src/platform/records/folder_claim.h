#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/process/console.h"
#include "platform/records/folder_lock.h"

namespace kingfall {

// The player's folder as it was found and locked.
struct ClaimedFolder {
  std::optional<std::filesystem::path> documents;  // none: nothing is saved
  std::optional<FolderLock> lock;                  // where there is a folder

  // Whether this copy may save in the folder: it may not where another copy holds it, nor where
  // the folder could not be locked to keep another out.
  bool mayBeSavedIn() const {
    return documents && lock && !lock->heldElsewhere() && lock->cannotLock().empty();
  }
};

// Finds the player's folder and locks it on a thread of its own, since a home on a disk that does
// not answer, such as a network home that has lost its server, would otherwise keep the window
// from opening at all. The folder is found by `documentsFolder`, which may say on the console that
// there is none.
class FolderClaim {
 public:
  using Done = std::function<void(const ClaimedFolder& claimed)>;

  FolderClaim(std::string application, Console console);
  FolderClaim(const FolderClaim&) = delete;
  FolderClaim& operator=(const FolderClaim&) = delete;
  ~FolderClaim();

  // The folder once it is claimed, as long as that takes; for the record's own thread.
  const ClaimedFolder& await();
  // The folder if it is claimed within `patience`, and otherwise none.
  const ClaimedFolder* await(std::chrono::milliseconds patience);
  // Calls `done` with the folder once it is claimed: at once, on this thread, where it is already,
  // and otherwise on the claim's own thread as soon as it is.
  void whenClaimed(Done done);

 private:
  std::mutex mutex_;
  std::condition_variable claimed_;
  std::optional<ClaimedFolder> folder_;
  Done done_;
  std::thread thread_;  // last: it uses all
};

}  // namespace kingfall
