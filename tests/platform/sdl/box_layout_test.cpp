/*
 * Checks how a message becomes the lines, sizes and outer dimensions of a box. The first tests
 * call the separate steps on tables of cases: breaking text into lines, finding the desktop's dots
 * per inch, and deriving sizes from it. The later ones send a whole text through layOutBox,
 * measured in the real face, and hold the result against the screen. Line breaking is tested with
 * a width of one per character, so its expected lines don't depend on a font. The layout tests
 * share one font, and compare texts with their spaces removed.
 */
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
  // Counts the bytes that don't continue a UTF-8 character, those whose top two bits aren't 10.
  // The pair 0xc3 0xa9 counts once: 0xc3 starts the character, and 0xa9 masked with 0xc0 gives
  // 0x80.
  return static_cast<double>(std::count_if(text.begin(), text.end(), [](char byte) {
    return (static_cast<unsigned char>(byte) & 0xc0) != 0x80;
  }));
}

struct Breaking {
  const char* what;
  std::string text;
  // In characters, since the test measures with characters().
  double width;
  std::vector<std::string> lines;
};

// The last cases turn on a final word left alone. At width 8, "aa bb cc dd" first fills as "aa bb
// cc" and "dd", then "cc" moves down to join "dd". At width 6, "bb" stays in "aaa bb", which would
// otherwise keep one word. At width 9, "c dddddddd" would need 10, so nothing moves.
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
  // Null stands for a desktop that gives no resources at all.
  const char* resources;
  int pixels;
  int millimetres;
  double dpi;
};

// A readable Xft.dpi wins, then the screen's pixels * 25.4 / millimetres, then 96 where the
// millimetres are 0. The result is kept within 96 to 384. So 3840 pixels over 508 mm give 192, and
// an Xft.dpi of 48 is raised to 96 rather than passed over for the screen's own 96.2.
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
  // The border need only grow with the scale; it isn't held to exactly double.
  EXPECT_GT(doubled.border, plain.border);
}

// The face that the box writes in.
const SystemFont& font() {
  // Built at the first call and then kept, so that the many measurements in these tests share one
  // font.
  static const SystemFont regular{SystemFont::Weight::regular};
  return regular;
}

// The measure takes the letter size as well as the line, because the layout may settle on smaller
// letters than the scale asks for, and widths must be those of that size.
BoxLayout laidOut(const std::string& text, double dpi, Size screen) {
  return layOutBox(text, dpi, screen, [](const std::string& line, int letters) {
    return font().pixelWidth(line, letters);
  });
}

// A line break takes the place of a space or newline, so joined lines equal the text only once
// both have lost theirs.
std::string withoutSpaces(std::string text) {
  std::erase_if(text, [](char byte) { return byte == ' ' || byte == '\n'; });
  return text;
}

// A path of 260 characters, in the box that tells of a damaged record: on the screen at every
// scale, and in lines of a page's length, no longer, on a wide screen.
TEST(BoxLayout, ALongPathStaysOnTheScreenAtEveryScale) {
  const std::string path = "/home/" + std::string(90, 'w') + "/.local/share/" +
                           std::string(117, 'd') + "/kingfall/progress.json.damaged-1";
  // 6 + 90 + 14 + 117 + 33 characters.
  ASSERT_EQ(path.size(), 260);
  const std::string text = "Your progress could not be read (not a JSON object). It is kept as " +
                           path + ", and the game starts afresh.";
  for (const double dpi : {96.0, 144.0, 192.0}) {
    for (const Size screen : {Size{1920, 1080}, Size{1140, 640}, Size{800, 480}}) {
      const BoxLayout box = laidOut(text, dpi, screen);
      SCOPED_TRACE(testing::Message()
                   << dpi << " dpi on " << screen.width << " by " << screen.height);
      EXPECT_THAT(box.width, Le(screen.width * 0.9));
      // On the 1920 wide screen this is the tighter limit: at 192 dpi it allows 1600 pixels, where
      // nine tenths of the screen would allow 1728.
      EXPECT_THAT(box.width, Le(800 * dpi / 96));
      EXPECT_THAT(box.height, Le(screen.height * 0.9));
      for (const std::string& line : box.lines) {
        EXPECT_THAT(font().pixelWidth(line, box.sizes.letters),
                    Le(box.width - 2 * box.sizes.margin))
            << line;
        EXPECT_THAT(characters(line), Le(85)) << line;
      }
      // Equality with the text shows that nothing was cut out, even on the smallest of these
      // screens.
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
  // A factor of 1.8 rather than 2 tolerates dimensions that don't double exactly. The plain box,
  // with two lines and an empty one between, is 142 high: 82 for margins, button and gap, and 3 *
  // 20 for lines.
  EXPECT_GE(doubled.height, 1.8 * plain.height);
  EXPECT_GE(doubled.width, 1.8 * plain.width);
  EXPECT_EQ(plain.sizes.letters, 15);
}

// Where the desktop's scale would make the box taller than the screen, it is written smaller.
TEST(BoxLayout, ShrinksWhereSoManyLinesWouldNotFit) {
  std::string text;
  for (int line = 0; line < 12; ++line) text += "A line of its own.\n";
  const BoxLayout box = laidOut(text, 192, {1140, 640});
  // Nine tenths of 640. At 192 dpi twelve lines of 40 and a button of 64 take 544 before any
  // margin, which is too much; at 96 dpi the same lines fit easily. The letters must therefore end
  // up between 15 and 30.
  EXPECT_THAT(box.height, Le(576));
  EXPECT_LT(box.sizes.letters, 30);
  EXPECT_GT(box.sizes.letters, 15);
}

struct TooTall {
  const char* what;
  std::string text;
  double dpi;
  Size screen;
};

std::string damagedRecord(const std::string& folder) {
  return "Your progress could not be read (not a JSON object). It is kept as " + folder +
         "/progress.json.damaged-1, and the game starts afresh.";
}

// Where even the plain scale leaves too many lines for the screen, lines go from the middle of the
// text, for one that joins the start of the first of them to the end of the last; the rest of the
// text stays as it was, and the box is as tall as the screen allows.
TEST(BoxLayout, CutsTheMiddleOfATextTooTallForTheScreen) {
  std::string manyLines;
  for (int line = 1; line <= 300; ++line) manyLines += "Line " + std::to_string(line) + ".\n";
  const std::string ellipsis = "\u2026";
  for (const TooTall& tall : std::vector<TooTall>{
           {"a second copy's folder of 2,000 characters",
            "Kingfall is already running, and saving in /home/" + std::string(1994, 'w') +
                ". Close it before starting another.",
            96,
            {1280, 720}},
           {"a path of 4,000 characters",
            damagedRecord("/" + std::string(3974, 'g')),
            96,
            {1280, 720}},
           {"a path of 4,000 characters, of many folders",
            damagedRecord([] {
              // Each folder is named after the length so far, as in /folder0/folder8/folder16,
              // which gives the path many slashes to break after.
              std::string path;
              while (path.size() < 3974) path += "/folder" + std::to_string(path.size());
              return path;
            }()),
            192,
            {800, 480}},
           {"many short paragraphs", manyLines, 96, {1140, 640}},
       }) {
    SCOPED_TRACE(tall.what);
    const BoxLayout box = laidOut(tall.text, tall.dpi, tall.screen);
    const BoxSizes& sizes = box.sizes;
    // Lines are cut only once the letters are down to the plain size, even where the desktop asks
    // for 192 dpi.
    EXPECT_EQ(sizes.letters, 15);
    EXPECT_THAT(box.height, Le(tall.screen.height * 0.9));
    // One more line would not have fitted. On a screen 640 high the limit is 576, so 24 lines make
    // 82 + 24 * 20 = 562, and a 25th would make 582.
    EXPECT_GT(box.height + sizes.lineHeight, tall.screen.height * 0.9);
    EXPECT_THAT(box.width, Le(tall.screen.width * 0.9));
    EXPECT_EQ(box.height, 2 * sizes.margin + sizes.buttonHeight + sizes.belowButton +
                              static_cast<int>(box.lines.size()) * sizes.lineHeight);
    const auto cut = std::find_if(box.lines.begin(), box.lines.end(), [&](const std::string& line) {
      return line.find(ellipsis) != std::string::npos;
    });
    // Must stop the test here, since the checks below read the line at cut and step past it.
    ASSERT_NE(cut, box.lines.end());
    EXPECT_TRUE(std::none_of(cut + 1, box.lines.end(), [&](const std::string& line) {
      return line.find(ellipsis) != std::string::npos;
    }));
    // It is in the middle, with as many lines kept before it as after it, or one more.
    const auto before = cut - box.lines.begin();
    const auto after = box.lines.end() - cut - 1;
    // With 24 lines, 23 surround the cut one: 12 before it and 11 after.
    EXPECT_THAT(before - after, testing::AllOf(testing::Ge(0), Le(1)));
    std::string start;
    for (auto line = box.lines.begin(); line != cut; ++line) start += *line;
    // The cut line belongs to both ends: what precedes the ellipsis closes the start, and what
    // follows it opens the end. find gives a byte offset, so the ellipsis is skipped by its size
    // in bytes.
    start += cut->substr(0, cut->find(ellipsis));
    std::string end = cut->substr(cut->find(ellipsis) + ellipsis.size());
    for (auto line = cut + 1; line != box.lines.end(); ++line) end += *line;
    const std::string whole = withoutSpaces(tall.text);
    // The kept parts must be an unbroken beginning and an unbroken ending of the text, so whatever
    // went is one stretch between them.
    EXPECT_TRUE(whole.starts_with(withoutSpaces(start))) << start;
    EXPECT_TRUE(whole.ends_with(withoutSpaces(end))) << end;
    for (const std::string& line : box.lines) {
      EXPECT_THAT(font().pixelWidth(line, sizes.letters), Le(box.width - 2 * sizes.margin)) << line;
    }
  }
}

// However small the screen, one line stays to say something.
TEST(BoxLayout, KeepsALineOnAScreenTooSmallForOne) {
  // Nine tenths of 100 is 90, less than the 102 that one line needs with margins, button and gap.
  // The height limit gives way here, and the single line holds both the first and the last word of
  // the text.
  const BoxLayout box = laidOut(damagedRecord("/home/" + std::string(1994, 'f')), 96, {320, 100});
  ASSERT_EQ(box.lines.size(), 1);
  EXPECT_TRUE(box.lines[0].starts_with("Your")) << box.lines[0];
  EXPECT_TRUE(box.lines[0].ends_with("afresh.")) << box.lines[0];
}

}  // namespace
}  // namespace kingfall::sdl
