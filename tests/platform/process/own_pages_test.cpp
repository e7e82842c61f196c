#include "platform/process/own_pages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/sanitizers.h"

namespace kingfall {
namespace {

// Each readable mapping of the program's file is locked, and wholly in memory, as the system says
// of it. The system's "Locked" figure is this process's share of pages that other processes of the
// same program map too, so the mapping's own flag tells instead.
TEST(OwnPages, EveryReadablePartOfTheProgramsFileIsLocked) {
  if (addressesChecked()) GTEST_SKIP() << "the address sanitizer makes a lock of pages do nothing";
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
    } else if (ours && first == "Rss:") {
      long resident = 0;
      fields >> resident;
      EXPECT_EQ(resident, size) << "kB of a mapping of " << program << " in memory";
    } else if (ours && first == "VmFlags:") {
      EXPECT_NE(line.find(" lo"), std::string::npos) << "a mapping of " << program << ": " << line;
      ++mappings;
    }
  }
  EXPECT_GE(mappings, 2) << "its code, and its constants";
}

}  // namespace
}  // namespace kingfall
