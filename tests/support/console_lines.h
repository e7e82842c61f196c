#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/process/console.h"

namespace kingfall {

// The lines said to a console, in the order said, from whichever thread says them.
class ConsoleLines {
 public:
  Console console() {
    return [this](const std::string& line) {
      const std::scoped_lock lock{mutex_};
      lines_.push_back(line);
    };
  }
  std::vector<std::string> get() const {
    const std::scoped_lock lock{mutex_};
    return lines_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

}  // namespace kingfall
