#include "platform/process/own_pages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace kingfall {
namespace {

// Each readable mapping of the program's file is locked whole, as the system says of it.
TEST(OwnPages, EveryReadablePartOfTheProgramsFileIsLocked) {
  if (!keepOwnPagesInMemory()) GTEST_SKIP() << "the system's limit on locked memory is too small";
  const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
  std::ifstream maps{"/proc/self/smaps"};
  int mappings = 0;
  bool ours = false;
  long size = 0;
  for (std::string line; std::getline(maps, line);) {
    std::istringstream fields{line};
    std::string first;
    fields >> first;
    if (first.find('-') != std::string::npos) {
      std::string permissions, offset, device, inode, path;
      fields >> permissions >> offset >> device >> inode;
      std::getline(fields >> std::ws, path);
      ours = path == program && permissions[0] == 'r';
    } else if (ours && first == "Size:") {
      fields >> size;
    } else if (ours && first == "Locked:") {
      long locked = 0;
      fields >> locked;
      EXPECT_EQ(locked, size) << "kB of a mapping of " << program;
      ++mappings;
    }
  }
  EXPECT_GE(mappings, 2) << "its code, and its constants";
}

}  // namespace
}  // namespace kingfall
