/*
 * Checks the check that the game makes of its pictures before it starts. The fixture fills a
 * temporary folder with one whole picture and several broken ones, and each test writes the list
 * of names that is to be checked against the folder. findPictureFaults sorts the faults into
 * unreadable and too large, and requirePictures turns them into the text of an exception. The last
 * test runs the same check on the real assets.
 */
#include "platform/core/picture_list.h"

#include <gmock/gmock.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/core/assets.h"
#include "playtest/temporary_folder.h"
#include "shell/config.h"
#include "support/pictures.h"

namespace kingfall {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::ThrowsMessage;

class PictureCheck : public testing::Test {
 protected:
  // A real picture, and the ways in which one can be broken that the check has to see.
  PictureCheck() {
    const fs::path picture = findAssetsFolder(applicationName) / "images/ball.png";
    fs::create_directories(assets / "images");
    fs::copy_file(picture, assets / "images/whole.png");
    // A folder passes a test for mere existence, so the name alone must not be enough.
    fs::create_directory(assets / "folder.png");
    std::ofstream{assets / "empty.png"}.close();
    std::ofstream{assets / "garbage.png"} << "<html>Not found</html>";
    fs::copy_file(picture, assets / "cut.png");
    // A PNG ends with the checksum of its closing chunk, so all the pixels are still there when
    // the last byte is gone. Only a check that reads to the very end notices.
    fs::resize_file(assets / "cut.png", fs::file_size(picture) - 1);
    // Opening a pipe to read waits until somebody writes to it, so a check that simply opened
    // whatever is listed would hang here.
    mkfifo((assets / "fifo.png").c_str(), 0600);
  }

  // Replaces the list of an earlier call, since opening the stream empties the file. The stream
  // closes on return, so the names are on disk before the check reads them.
  void list(const std::vector<std::string>& names) {
    std::ofstream file{assets / pictureListName};
    for (const std::string& name : names) file << name << '\n';
  }

  // Must stay ahead of assets, which is initialised from its path.
  TemporaryFolder folder;
  fs::path assets = folder.path();
};

TEST_F(PictureCheck, FindsWhatIsMissingOrCannotBeReadWhole) {
  // Faults come back in the order of this list, and a whole picture listed twice is no fault.
  list({"images/whole.png", "missing.png", "folder.png", "empty.png", "garbage.png", "cut.png",
        "fifo.png", "images/whole.png"});
  const PictureFaults faults = findPictureFaults(assets);
  EXPECT_THAT(faults.unreadable, ElementsAre("missing.png", "folder.png", "empty.png",
                                             "garbage.png", "cut.png", "fifo.png"));
  EXPECT_THAT(faults.tooLarge, IsEmpty());
  // The broken files are still in the folder, but only what is listed counts.
  list({"images/whole.png"});
  EXPECT_NO_THROW(requirePictures(assets));
}

// Decoding allocates all the pixels that a header declares, before it reads a row, so the check
// reads each picture's size: one larger than the game draws, and one whose compressed rows are too
// few to hold them, however well compressed, are refused without decoding.
TEST_F(PictureCheck, FindsPicturesLargerThanTheGameDrawsOrThanTheirRowsCouldHold) {
  // It has no rows at all, yet it is expected among the too large: the size is judged before the
  // rows.
  craftPicture(assets / "lying.png", 100000, 100000, 8, 0);
  ASSERT_EQ(fs::file_size(assets / "lying.png"), 57U);
  craftPicture(assets / "wide.png", largestSide + 1, 1, 8, 100);
  craftPicture(assets / "tall.png", 1, largestSide + 1, 8, 100);
  // As many full-width rows as the limit on pixels allows, rounded down, so that one row more goes
  // over it.
  const std::uint32_t rows = mostPixels / largestSide;
  craftPicture(assets / "many.png", largestSide, rows + 1, 8, 100'000);
  // Rows of a bit a pixel and a byte for the filter, compressed as far as they can be, and in half
  // that.
  const std::size_t least = (rows * (1 + largestSide / 8) + 1031) / 1032;
  craftPicture(assets / "largest.png", largestSide, rows, 1, least);
  craftPicture(assets / "short.png", largestSide, rows, 1, least / 2);
  // 4000 x 4000 is 16 million pixels and within both limits, so this one and the padded one can
  // fail only for their rows.
  craftPicture(assets / "hollow.png", 4000, 4000, 8, 0);
  // A file as large as its rows would need, but of a text.
  craftPicture(assets / "padded.png", 4000, 4000, 8, 100, 1'200'000);
  list({"lying.png", "wide.png", "tall.png", "many.png", "largest.png", "short.png", "hollow.png",
        "padded.png"});

  const PictureFaults faults = findPictureFaults(assets);
  EXPECT_THAT(faults.unreadable, ElementsAre("short.png", "hollow.png", "padded.png"));
  EXPECT_THAT(faults.tooLarge, ElementsAre("lying.png (100000 x 100000)", "wide.png (4097 x 1)",
                                           "tall.png (1 x 4097)",
                                           "many.png (4096 x " + std::to_string(rows + 1) + ")"));
  const PictureFile largest{assets / "largest.png"};
  EXPECT_EQ(largest.state(), PictureFile::State::whole);
  EXPECT_EQ(largest.width(), 4096U);
}

TEST_F(PictureCheck, NamesAFewOfThemAndHowManyAndHowToMakeThem) {
  list({"images/whole.png", "missing.png"});
  EXPECT_THAT([&] { requirePictures(assets); },
              ThrowsMessage<std::runtime_error>(HasSubstr("1 picture is missing or unreadable in " +
                                                          assets.string() + ": missing.png.")));

  // Seven are missing: five are named and the other two are only counted. The whole one among them
  // is left out of the count.
  list({"a.png", "b.png", "images/whole.png", "c.png", "d.png", "e.png", "f.png", "g.png"});
  EXPECT_THAT([&] { requirePictures(assets); },
              ThrowsMessage<std::runtime_error>(
                  HasSubstr("7 pictures are missing or unreadable in " + assets.string() +
                            ": a.png, b.png, c.png, d.png, e.png and 2 more.\n"
                            "To make them again, run scripts/play")));

  craftPicture(assets / "huge.png", 20000, 20000, 8, 1000);
  list({"images/whole.png", "huge.png"});
  EXPECT_THAT([&] { requirePictures(assets); },
              ThrowsMessage<std::runtime_error>(HasSubstr(
                  "1 picture is larger than the game draws, 4096 pixels a side and 16 million in "
                  "all, in " +
                  assets.string() + ": huge.png (20000 x 20000).\nTo make them again")));
  // A picture is counted as often as it is listed, so huge.png makes two. The unreadable ones come
  // first, and the folder is named only once.
  list({"huge.png", "missing.png", "huge.png"});
  EXPECT_THAT([&] { requirePictures(assets); },
              ThrowsMessage<std::runtime_error>(HasSubstr(
                  "1 picture is missing or unreadable in " + assets.string() +
                  ": missing.png. 2 pictures are larger than the game draws, 4096 pixels a side "
                  "and 16 million in all: huge.png (20000 x 20000), huge.png (20000 x 20000).\n")));
}

// Without a list there is nothing to check against, which must be an error that names the list and
// not a pass.
TEST_F(PictureCheck, NeedsTheBuildsList) {
  EXPECT_THAT([&] { requirePictures(assets); },
              ThrowsMessage<std::runtime_error>(HasSubstr((assets / "pictures.txt").string())));
}

TEST(PictureList, NamesEveryPictureThatTheBuildMade) {
  const fs::path assets = findAssetsFolder(applicationName);
  EXPECT_TRUE(findPictureFaults(assets).none());
  std::size_t made = 0;
  for (const auto& entry : fs::recursive_directory_iterator{assets}) {
    // The comparison adds one for a PNG and nothing for other entries.
    made += entry.path().extension() == ".png";
  }
  std::ifstream names{assets / pictureListName};
  // Each name ends in a newline, the last one too, so newlines count names. The check above shows
  // that what is listed is there; equal numbers show that no picture was left off the list.
  EXPECT_EQ(std::count(std::istreambuf_iterator<char>{names}, {}, '\n'), made);
}

}  // namespace
}  // namespace kingfall
