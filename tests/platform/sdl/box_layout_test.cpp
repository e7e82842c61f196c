#include "platform/sdl/box_layout.h"

#include <gmock/gmock.h>

#include <algorithm>

#include "platform/sdl/system_font.h"

namespace kingfall::sdl {
namespace {

using testing::ElementsAreArray;
using testing::Le;

// As wide as it has characters, so that where each line breaks can be read off the text.
double characters(const std::string& text) {
  return static_cast<double>(std::count_if(text.begin(), text.end(), [](char byte) {
    return (static_cast<unsigned char>(byte) & 0xc0) != 0x80;
  }));
}

struct Breaking {
  const char* what;
  std::string text;
  double width;
  std::vector<std::string> lines;
};

TEST(BoxLayout, BreaksLinesBetweenWordsAndInsideWordsTooLong) {
  for (const Breaking& breaking : std::vector<Breaking>{
           {"words fill each line", "aa bb cc dd e", 5, {"aa bb", "cc dd", "e"}},
           {"a path breaks after its last slash that fits",
            "kept as /home/player/saves/progress.json now",
            14,
            {"kept as", "/home/player/", "saves/", "progress.json", "now"}},
           {"a word with no slash breaks where the line is full",
            "abcdefghij",
            4,
            {"abcd", "efgh", "ij"}},
           {"a slash that starts the word is no place to break",
            "/abcdefgh",
            4,
            {"/abc", "defg", "h"}},
           {"what is left of a broken word shares its line",
            "aaaaaaa/bb cc",
            8,
            {"aaaaaaa/", "bb cc"}},
           {"paragraphs and empty lines stay", "ab\n\ncd ef", 10, {"ab", "", "cd ef"}},
           {"no character is split",
            "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9",
            2,
            {"\xc3\xa9\xc3\xa9", "\xc3\xa9\xc3\xa9", "\xc3\xa9"}},
           {"a line narrower than a character still holds one", "abc", 0.5, {"a", "b", "c"}},
           {"a last word alone takes a second from the line before",
            "aa bb cc dd",
            8,
            {"aa bb", "cc dd"}},
           {"in each paragraph",
            "aa bb cc dd\nee ff gg hh",
            8,
            {"aa bb", "cc dd", "ee ff", "gg hh"}},
           {"but not where the line before would keep one word", "aaa bb cc", 6, {"aaa bb", "cc"}},
           {"nor where the two would not fit", "a b c dddddddd", 9, {"a b c", "dddddddd"}},
           {"nor from another paragraph", "aa bb cc\ndd", 8, {"aa bb cc", "dd"}},
       }) {
    EXPECT_THAT(brokenIntoLines(breaking.text, breaking.width, characters),
                ElementsAreArray(breaking.lines))
        << breaking.what;
  }
}

struct Scale {
  const char* resources;
  int pixels;
  int millimetres;
  double dpi;
};

TEST(BoxLayout, TakesTheDesktopsScaleOfTextFromXftElseFromTheScreen) {
  for (const Scale& scale : std::vector<Scale>{
           {"Xft.dpi:\t192\n", 1140, 301, 192},
           {"Xft.antialias:\t1\nXft.dpi: 120\nXft.hinting: 1\n", 1920, 508, 120},
           {nullptr, 3840, 508, 192},  // a screen of 192 dots per inch
           {"Xft.antialias:\t1\n", 1140, 301, 1140 * 25.4 / 301},
           {nullptr, 1140, 0, 96},  // a screen that does not know its size
           {"Xft.dpi: lots\n", 1140, 0, 96},
           {"Xft.dpi: 48\n", 1140, 301, 96},     // never smaller than it always was
           {"Xft.dpi: 9600\n", 1140, 301, 384},  // nor larger than any screen
       }) {
    EXPECT_DOUBLE_EQ(desktopDpi(scale.resources, scale.pixels, scale.millimetres), scale.dpi)
        << (scale.resources ? scale.resources : "no resources") << " on " << scale.pixels
        << " pixels over " << scale.millimetres << " mm";
  }
}

TEST(BoxLayout, SizesFollowTheScaleOfText) {
  const BoxSizes plain = BoxSizes::at(96);
  EXPECT_EQ(plain.letters, 15);
  EXPECT_EQ(plain.lineHeight, 20);
  EXPECT_EQ(plain.margin, 20);
  EXPECT_EQ(plain.buttonWidth, 100);
  EXPECT_EQ(plain.buttonHeight, 32);
  EXPECT_EQ(plain.belowButton, 10);
  const BoxSizes doubled = BoxSizes::at(192);
  EXPECT_EQ(doubled.letters, 30);
  EXPECT_EQ(doubled.lineHeight, 40);
  EXPECT_EQ(doubled.buttonWidth, 200);
  EXPECT_EQ(doubled.buttonHeight, 64);
  EXPECT_GT(doubled.border, plain.border);
}

// The face that the box writes in.
const SystemFont& font() {
  static const SystemFont regular{SystemFont::Weight::regular};
  return regular;
}

BoxLayout laidOut(const std::string& text, double dpi, Size screen) {
  return layOutBox(text, dpi, screen, [](const std::string& line, int letters) {
    return font().pixelWidth(line, letters);
  });
}

std::string withoutSpaces(std::string text) {
  std::erase_if(text, [](char byte) { return byte == ' ' || byte == '\n'; });
  return text;
}

// A path of 260 characters, in the box that tells of a damaged record: on the screen at every
// scale, and in lines of a page's length, no longer, on a wide screen.
TEST(BoxLayout, ALongPathStaysOnTheScreenAtEveryScale) {
  const std::string path = "/home/" + std::string(90, 'w') + "/.local/share/" +
                           std::string(117, 'd') + "/kingfall/progress.json.damaged-1";
  ASSERT_EQ(path.size(), 260);
  const std::string text = "Your progress could not be read (not a JSON object). It is kept as " +
                           path + ", and the game starts afresh.";
  for (const double dpi : {96.0, 144.0, 192.0}) {
    for (const Size screen : {Size{1920, 1080}, Size{1140, 640}, Size{800, 480}}) {
      const BoxLayout box = laidOut(text, dpi, screen);
      SCOPED_TRACE(testing::Message()
                   << dpi << " dpi on " << screen.width << " by " << screen.height);
      EXPECT_THAT(box.width, Le(screen.width * 0.9));
      EXPECT_THAT(box.width, Le(800 * dpi / 96));
      EXPECT_THAT(box.height, Le(screen.height * 0.9));
      for (const std::string& line : box.lines) {
        EXPECT_THAT(font().pixelWidth(line, box.sizes.letters),
                    Le(box.width - 2 * box.sizes.margin))
            << line;
        EXPECT_THAT(characters(line), Le(85)) << line;
      }
      std::string lines;
      for (const std::string& line : box.lines) lines += line;
      EXPECT_EQ(withoutSpaces(lines), withoutSpaces(text));
    }
  }
}

TEST(BoxLayout, IsTwiceAsLargeAtTwiceTheScale) {
  const std::string text = "Your progress cannot be saved.\n\nWhat you play from now on is lost.";
  const BoxLayout plain = laidOut(text, 96, {1140, 640});
  const BoxLayout doubled = laidOut(text, 192, {1140, 640});
  EXPECT_EQ(doubled.lines, plain.lines);
  EXPECT_GE(doubled.height, 1.8 * plain.height);
  EXPECT_GE(doubled.width, 1.8 * plain.width);
  EXPECT_EQ(plain.sizes.letters, 15);
}

// Where the desktop's scale would make the box taller than the screen, it is written smaller.
TEST(BoxLayout, ShrinksWhereSoManyLinesWouldNotFit) {
  std::string text;
  for (int line = 0; line < 12; ++line) text += "A line of its own.\n";
  const BoxLayout box = laidOut(text, 192, {1140, 640});
  EXPECT_THAT(box.height, Le(576));
  EXPECT_LT(box.sizes.letters, 30);
  EXPECT_GT(box.sizes.letters, 15);
}

}  // namespace
}  // namespace kingfall::sdl
