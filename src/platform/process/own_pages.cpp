#include "platform/process/own_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace kingfall {

bool keepOwnPagesInMemory() {
  std::error_code unknown;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", unknown);
  if (unknown) return false;
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  bool locked = true;
  std::ifstream maps{"/proc/self/maps"};
  for (std::string line; std::getline(maps, line);) {
    // start-end permissions offset device inode path
    std::istringstream fields{line};
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    char dash = 0;
    std::string permissions, offset, device, inode, path;
    fields >> std::hex >> start >> dash >> end >> permissions >> offset >> device >> inode;
    std::getline(fields >> std::ws, path);
    if (path != program.string() || permissions.empty() || permissions[0] != 'r') continue;
    // An address as the kernel lists it, not one that the program made.
    auto* const first = reinterpret_cast<char*>(start);  // NOLINT(performance-no-int-to-ptr)
    const std::size_t length = end - start;
    if (mlock(first, length) == 0) continue;
    // Beyond the system's limit on locked memory: read in now, where the start may wait, they are
    // likely to stay.
    locked = false;
    madvise(first, length, MADV_WILLNEED);
    for (std::size_t at = 0; at < length; at += page) {
      [[maybe_unused]] const char byte = *static_cast<const volatile char*>(first + at);
    }
  }
  return locked;
}

}  // namespace kingfall
