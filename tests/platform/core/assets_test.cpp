/*
 * Sets up a folder with one readable file and several things that are not, and checks that
 * requireAsset returns the path of the first and names each of the others in its error.
 */
#include "platform/core/assets.h"

#include <gmock/gmock.h>
#include <sys/stat.h>

#include <fstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "playtest/temporary_folder.h"

namespace kingfall {
namespace {

namespace fs = std::filesystem;

// Swapped while the game runs, the file is named, and so is what stands in its place.
TEST(Assets, ThatCannotBeReadAreNamedWithWhatStandsInTheirPlace) {
  const TemporaryFolder assets;
  const fs::path& folder = assets.path();
  std::ofstream{folder / "file.png"} << "picture";
  // Opening a pipe that nobody writes to would normally block, so this entry also shows that the
  // answer comes without waiting for a writer.
  ASSERT_EQ(mkfifo((folder / "pipe.png").c_str(), 0600), 0);
  // The message must name what the link leads to, a device, and not the link.
  fs::create_symlink("/dev/null", folder / "device.png");
  fs::create_directory(folder / "folder.png");
  fs::create_symlink("loop.png", folder / "loop.png");
  EXPECT_EQ(requireAsset(folder, "file.png"), folder / "file.png");
  for (const auto& [name, said] : std::vector<std::pair<std::string, std::string>>{
           {"missing.png", "Missing asset " + (folder / "missing.png").string()},
           {"file.png/below.png", "Missing asset " + (folder / "file.png/below.png").string()},
           {"pipe.png", "The asset " + (folder / "pipe.png").string() + " is a pipe, not a file"},
           {"device.png",
            "The asset " + (folder / "device.png").string() + " is a device, not a file"},
           {"folder.png",
            "The asset " + (folder / "folder.png").string() + " is a folder, not a file"},
           {"loop.png", "The asset " + (folder / "loop.png").string() + " is a loop of links"},
       }) {
    // ThrowsMessage calls what it is given and catches the error itself, so the call is wrapped
    // and not made here.
    const auto require = [&folder, &name = name] { requireAsset(folder, name); };
    EXPECT_THAT(require, testing::ThrowsMessage<std::runtime_error>(testing::StrEq(said)));
  }
}

}  // namespace
}  // namespace kingfall
