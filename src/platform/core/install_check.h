#pragma once

#include <chrono>
#include <condition_variable>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace kingfall {

// The start's check of the install, on a thread of its own: the program's own pages read in and
// kept (see keepOwnPagesInMemory), its assets folder found, and then every picture in it checked.
// An install on a disk that does not answer, such as a network share that has lost its server,
// holds whichever thread looks at it for as long as that lasts, past any signal; so the thread that
// waits for the check is never the one held, and may give up on it.
class InstallCheck {
 public:
  // What the check found wrong, or none where it found nothing.
  using Done = std::function<void(std::exception_ptr fault)>;

  explicit InstallCheck(std::string application);
  InstallCheck(const InstallCheck&) = delete;
  InstallCheck& operator=(const InstallCheck&) = delete;

  // The assets folder if it is found within `patience`, and otherwise none. Throws what finding it
  // threw.
  std::optional<std::filesystem::path> awaitFolder(std::chrono::milliseconds patience);
  // Whether every picture has been checked within `patience`. Throws what the check threw, as
  // where the folder was not found or a picture is at fault.
  bool awaitPictures(std::chrono::milliseconds patience);
  // Calls `done` once every picture has been checked: at once, on this thread, where they already
  // are, and otherwise on the check's own thread as soon as they are.
  void whenChecked(Done done);

 private:
  struct Progress {
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<std::filesystem::path> folder;
    bool checked = false;
    std::exception_ptr fault;
    Done done;
  };
  // Shared with the thread, which a held disk may keep past the game's end.
  std::shared_ptr<Progress> progress_;
};

}  // namespace kingfall
