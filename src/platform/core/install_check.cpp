/*
 * Runs the check on a detached thread and lets others wait for its results for a limited time.
 * Both sides share one Progress, whose mutex guards the folder, the flag, the fault and the
 * callback. The folder is published first, so awaitFolder can return while the pictures are still
 * being checked; the flag follows at the end, after success and failure alike.
 */
#include "platform/core/install_check.h"

#include <thread>
#include <utility>

#include "platform/core/assets.h"
#include "platform/core/picture_list.h"
#include "platform/process/own_pages.h"

namespace kingfall {

InstallCheck::InstallCheck(std::string application) : progress_{std::make_shared<Progress>()} {
  // Should the disk hold the check for good, the game's end does not wait for it.
  std::thread{[progress = progress_, application = std::move(application)] {
    // An exception that left the thread would end the program, so it is stored here and thrown
    // again in the thread that waits.
    std::exception_ptr fault;
    try {
      // The program's own file is part of the install too, and reading it in is the longest wait.
      keepOwnPagesInMemory();
      std::filesystem::path folder = findAssetsFolder(application);
      {
        const std::lock_guard lock{progress->mutex};
        progress->folder = folder;
      }
      progress->changed.notify_all();
      requirePictures(folder);
    } catch (...) {
      fault = std::current_exception();
    }
    Done done;
    {
      const std::lock_guard lock{progress->mutex};
      progress->checked = true;
      progress->fault = fault;
      // Taken under the lock but called after it is released, so that a callback may lock the
      // mutex again.
      done = std::exchange(progress->done, nullptr);
    }
    progress->changed.notify_all();
    if (done) done(fault);
  }}.detach();
}

std::optional<std::filesystem::path> InstallCheck::awaitFolder(std::chrono::milliseconds patience) {
  std::unique_lock lock{progress_->mutex};
  progress_->changed.wait_for(lock, patience,
                              [this] { return progress_->folder || progress_->checked; });
  // Once the folder is known, a later fault among the pictures is left to awaitPictures.
  if (!progress_->folder && progress_->fault) std::rethrow_exception(progress_->fault);
  return progress_->folder;
}

bool InstallCheck::awaitPictures(std::chrono::milliseconds patience) {
  std::unique_lock lock{progress_->mutex};
  if (!progress_->changed.wait_for(lock, patience, [this] { return progress_->checked; })) {
    return false;
  }
  if (progress_->fault) std::rethrow_exception(progress_->fault);
  return true;
}

void InstallCheck::whenChecked(Done done) {
  std::exception_ptr fault;
  {
    const std::lock_guard lock{progress_->mutex};
    if (!progress_->checked) {
      // Stored under the lock that also guards the flag, so the check cannot finish unnoticed in
      // between. A second call before the end replaces the first callback.
      progress_->done = std::move(done);
      return;
    }
    fault = progress_->fault;
  }
  done(fault);
}

}  // namespace kingfall
