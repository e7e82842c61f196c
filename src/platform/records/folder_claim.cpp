/*
 * Finds and locks the folder on a thread that the constructor starts, and publishes the result
 * once under the mutex. Nothing changes folder_ after that, so what await hands out can be read
 * without the lock while the claim lives.
 */
#include "platform/records/folder_claim.h"

#include <utility>

#include "platform/records/folders.h"

namespace kingfall {

FolderClaim::FolderClaim(std::string application, Console console)
    : thread_([this, application = std::move(application), console = std::move(console)] {
        ClaimedFolder found{.documents = documentsFolder(application, console), .lock = {}};
        if (found.documents) found.lock.emplace(*found.documents);
        Done done;
        {
          const std::lock_guard lock{mutex_};
          folder_.emplace(std::move(found));
          // Taken under the lock that fills folder_, so a callback runs either here or in
          // whenClaimed, never in both.
          done = std::exchange(done_, nullptr);
        }
        claimed_.notify_all();
        // Called with the mutex released, so that the callback may itself call await.
        if (done) done(*folder_);
      }) {}

FolderClaim::~FolderClaim() {
  thread_.join();
}

const ClaimedFolder& FolderClaim::await() {
  std::unique_lock lock{mutex_};
  claimed_.wait(lock, [this] { return folder_.has_value(); });
  return *folder_;
}

const ClaimedFolder* FolderClaim::await(std::chrono::milliseconds patience) {
  std::unique_lock lock{mutex_};
  return claimed_.wait_for(lock, patience, [this] { return folder_.has_value(); }) ? &*folder_
                                                                                   : nullptr;
}

void FolderClaim::whenClaimed(Done done) {
  {
    const std::lock_guard lock{mutex_};
    if (!folder_) {
      done_ = std::move(done);
      return;
    }
  }
  done(*folder_);
}

}  // namespace kingfall
