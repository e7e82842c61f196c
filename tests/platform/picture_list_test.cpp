/*
 * Checks that pictures named in an assets folder's list are found and can be read whole. The
 * fixture builds a temporary folder with one good picture and several broken ones, and each of its
 * tests that needs a list writes one before calling the check. The last test runs on the program's
 * real assets folder instead.
 */
#include "platform/picture_list.h"

#include <gmock/gmock.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/folders.h"
#include "playtest/temporary_folder.h"
#include "shell/config.h"

namespace kingfall {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::ThrowsMessage;

class PictureCheck : public testing::Test {
 protected:
  // A real picture, and the ways in which one can be broken that the check has to see.
  PictureCheck() {
    const fs::path picture = findAssetsFolder(applicationName) / "images/ball.png";
    fs::create_directories(assets / "images");
    fs::copy_file(picture, assets / "images/whole.png");
    fs::create_directory(assets / "folder.png");
    std::ofstream{assets / "empty.png"}.close();
    std::ofstream{assets / "garbage.png"} << "<html>Not found</html>";
    fs::copy_file(picture, assets / "cut.png");
    // One byte short, the file keeps its header and nearly all its data, so only a check that
    // reads to the end can tell.
    fs::resize_file(assets / "cut.png", fs::file_size(picture) - 1);
    // A plain open for reading would wait here for a writer, so a check that did so would hang.
    mkfifo((assets / "fifo.png").c_str(), 0600);
  }

  void list(const std::vector<std::string>& names) {
    // Opening truncates the file, so a second call in a test replaces the list.
    std::ofstream file{assets / pictureListName};
    for (const std::string& name : names) file << name << '\n';
  }

  TemporaryFolder folder;
  // Initialised from `folder`, which must therefore stay declared before it.
  fs::path assets = folder.path();
};

TEST_F(PictureCheck, FindsWhatIsMissingOrCannotBeReadWhole) {
  list({"images/whole.png", "missing.png", "folder.png", "empty.png", "garbage.png", "cut.png",
        "fifo.png", "images/whole.png"});
  EXPECT_THAT(unreadablePictures(assets), ElementsAre("missing.png", "folder.png", "empty.png",
                                                      "garbage.png", "cut.png", "fifo.png"));
  list({"images/whole.png"});
  EXPECT_NO_THROW(requirePictures(assets));
}

TEST_F(PictureCheck, NamesAFewOfThemAndHowManyAndHowToMakeThem) {
  list({"images/whole.png", "missing.png"});
  EXPECT_THAT([&] { requirePictures(assets); },
              ThrowsMessage<std::runtime_error>(HasSubstr("1 picture is missing or unreadable in " +
                                                          assets.string() + ": missing.png.")));

  // Eight names, one of them readable: seven are counted, five named, and 7 - 5 = 2 left as
  // "more".
  list({"a.png", "b.png", "images/whole.png", "c.png", "d.png", "e.png", "f.png", "g.png"});
  EXPECT_THAT([&] { requirePictures(assets); },
              ThrowsMessage<std::runtime_error>(
                  HasSubstr("7 pictures are missing or unreadable in " + assets.string() +
                            ": a.png, b.png, c.png, d.png, e.png and 2 more.\n"
                            "To make them again, run scripts/play")));
}

TEST_F(PictureCheck, NeedsTheBuildsList) {
  EXPECT_THAT([&] { requirePictures(assets); },
              ThrowsMessage<std::runtime_error>(HasSubstr((assets / "pictures.txt").string())));
}

TEST(PictureList, NamesEveryPictureThatTheBuildMade) {
  const fs::path assets = findAssetsFolder(applicationName);
  EXPECT_THAT(unreadablePictures(assets), testing::IsEmpty());
  std::size_t made = 0;
  for (const auto& entry : fs::recursive_directory_iterator{assets}) {
    made += entry.path().extension() == ".png";
  }
  std::ifstream names{assets / pictureListName};
  // Counts newlines, so the last name needs one too; a picture made but not listed makes the
  // numbers differ.
  EXPECT_EQ(std::count(std::istreambuf_iterator<char>{names}, {}, '\n'), made);
}

}  // namespace
}  // namespace kingfall
