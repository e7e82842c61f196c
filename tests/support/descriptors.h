#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kingfall {

// Takes every descriptor that the process has left, as a process that has opened too many files
// has none, and gives them back as it goes: the limit is brought down to just above the highest
// that is open, and the gaps below it are filled. Every thread of the process is short of them
// meanwhile, so it is for a child process.
class EveryDescriptorTaken {
 public:
  EveryDescriptorTaken() {
    getrlimit(RLIMIT_NOFILE, &before_);
    int highest = 0;
    for (const auto& entry : std::filesystem::directory_iterator{"/proc/self/fd"}) {
      highest = std::max(highest, std::stoi(entry.path().filename().string()));
    }
    rlimit fewer = before_;
    fewer.rlim_cur = static_cast<rlim_t>(highest) + 1;
    setrlimit(RLIMIT_NOFILE, &fewer);
    for (int taken = 0; (taken = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) {
      taken_.push_back(taken);
    }
  }
  EveryDescriptorTaken(const EveryDescriptorTaken&) = delete;
  EveryDescriptorTaken& operator=(const EveryDescriptorTaken&) = delete;
  ~EveryDescriptorTaken() {
    for (const int taken : taken_) close(taken);
    setrlimit(RLIMIT_NOFILE, &before_);
  }

 private:
  rlimit before_{};
  std::vector<int> taken_;
};

}  // namespace kingfall
