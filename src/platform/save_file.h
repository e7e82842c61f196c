#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "platform/console.h"

namespace kingfall {

using Fields = std::map<std::string, double, std::less<>>;

// A JSON object of numbers on disk, which no crash and no failed write can damage.
class SaveFile {
 public:
  SaveFile(std::filesystem::path path, Console console);

  // Empty if there is no file. A file that makes no sense is put aside under another name.
  Fields read();
  // Replaces the whole file or, returning false, leaves it as it was.
  bool write(const Fields& fields);

 private:
  void putDamagedAside();

  std::filesystem::path path_;
  Console console_;
  bool damagedInPlace_ = false;
  bool failing_ = false;
};

}  // namespace kingfall
