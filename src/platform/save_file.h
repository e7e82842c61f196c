#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/console.h"
#include "platform/folder_lock.h"

namespace kingfall {

using Fields = std::map<std::string, double, std::less<>>;

// A JSON object of numbers on disk, which no crash and no failed write can damage.
class SaveFile {
 public:
  // Without a path there is nowhere to save: nothing is read, and nothing written.
  SaveFile(std::optional<std::filesystem::path> path, Console console);

  // Empty if there is no file. A file that makes no sense, or whose values are not all numbers, is
  // put aside under another name before it is saved over. A file that is there but may not be
  // read is left alone, and nothing is saved over it.
  Fields read();
  // Replaces the whole file or, returning false, leaves it as it was. True, and nothing written,
  // where there is nothing to save to. From the moment that another copy of the game has the
  // folder, which it can have only once this one's was deleted or replaced, nothing more is
  // written.
  bool write(const Fields& fields);

 private:
  void putAside(const std::string& why);

  std::optional<std::filesystem::path> path_;
  std::optional<SaveFolder> folder_;  // where there is a path
  Console console_;
  std::optional<std::string> asideBecause_;  // the file in place is still to be put aside
  bool failing_ = false;
};

}  // namespace kingfall
