#include "platform/sdl/box_layout.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>
#include <string_view>
#include <utility>

namespace kingfall::sdl {
namespace {

constexpr double plainDpi = 96;
// A resource or a screen that claims more than this is mistaken, and would make a box larger than
// any screen.
constexpr double mostDpi = 4 * plainDpi;
constexpr double shareOfScreen = 0.9;
// A line of about eighty characters reads as a page does, where a line across a wide screen would
// read as a banner; this one sets the measure in whatever face and size the box writes in.
constexpr const char* longestLine =
    "A line of the box holds as much text as this one, which is about eighty letters.";

bool continuesCharacter(char byte) {
  return (static_cast<unsigned char>(byte) & 0xc0) == 0x80;
}

// The end of the character that starts at `at`.
std::size_t afterCharacter(const std::string& word, std::size_t at) {
  ++at;
  while (at < word.size() && continuesCharacter(word[at])) ++at;
  return at;
}

// How much of a word too long for a line goes on one: as many characters as fit, at least one,
// and of those up to the last '/' but the first, where there is one.
std::size_t partThatFits(const std::string& word, double width, const TextWidth& widthOf) {
  std::size_t fits = afterCharacter(word, 0);
  while (fits < word.size()) {
    const std::size_t next = afterCharacter(word, fits);
    if (widthOf(word.substr(0, next)) > width) break;
    fits = next;
  }
  const std::size_t slash = word.rfind('/', fits - 1);
  if (fits < word.size() && slash != std::string::npos && slash > 0) return slash + 1;
  return fits;
}

std::optional<double> xftDpi(const char* resources) {
  if (resources == nullptr) return std::nullopt;
  XrmInitialize();
  const XrmDatabase database = XrmGetStringDatabase(resources);
  if (database == nullptr) return std::nullopt;
  char* type = nullptr;
  XrmValue value{};
  std::optional<double> dpi;
  if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) == True &&
      value.addr != nullptr) {
    const std::string_view said{value.addr};
    double number = 0;
    const auto [end, fault] = std::from_chars(said.data(), said.data() + said.size(), number);
    if (fault == std::errc{} && number > 0) dpi = number;
  }
  XrmDestroyDatabase(database);
  return dpi;
}

// A last line of one word takes the word before it from the line above, where that line keeps two
// words and the two fit. `first` is the paragraph's first line.
void keepNoWordAlone(std::vector<std::string>& lines, std::size_t first, double width,
                     const TextWidth& widthOf) {
  if (lines.size() < first + 2) return;
  std::string& last = lines.back();
  std::string& above = lines[lines.size() - 2];
  const std::size_t space = above.rfind(' ');
  if (last.empty() || last.find(' ') != std::string::npos || space == std::string::npos ||
      above.find(' ') == space) {
    return;
  }
  std::string joined = above.substr(space + 1);
  joined += ' ';
  joined += last;
  if (widthOf(joined) > width) return;
  last = std::move(joined);
  above.erase(space);
}

// The start of a character, at or before `at`.
std::size_t startOfCharacter(const std::string& text, std::size_t at) {
  while (at > 0 && continuesCharacter(text[at])) --at;
  return at;
}

// The line that stands for lines cut out of the middle of a text: as much of the start of the first
// and of the end of the last as fit, with an ellipsis between, so that a path keeps both its top
// folders and its file.
std::string cutLine(const std::string& first, const std::string& last, double width,
                    const TextWidth& widthOf) {
  constexpr const char* ellipsis = "\u2026";
  std::size_t head = 0;            // the bytes kept of the first
  std::size_t tail = last.size();  // where the part kept of the last starts
  const auto joined = [&](std::size_t kept, std::size_t from) {
    return first.substr(0, kept) + ellipsis + last.substr(from);
  };
  for (bool grown = true; grown;) {
    grown = false;
    if (head < first.size()) {
      const std::size_t next = afterCharacter(first, head);
      if (widthOf(joined(next, tail)) <= width) {
        head = next;
        grown = true;
      }
    }
    if (tail > 0) {
      const std::size_t next = startOfCharacter(last, tail - 1);
      if (widthOf(joined(head, next)) <= width) {
        tail = next;
        grown = true;
      }
    }
  }
  return joined(head, tail);
}

int scaled(int size, double scale) {
  return static_cast<int>(std::lround(size * scale));
}

}  // namespace

std::vector<std::string> brokenIntoLines(const std::string& text, double width,
                                         const TextWidth& widthOf) {
  std::vector<std::string> lines;
  std::istringstream paragraphs{text};
  for (std::string paragraph; std::getline(paragraphs, paragraph);) {
    const std::size_t first = lines.size();
    lines.emplace_back();
    std::istringstream words{paragraph};
    for (std::string word; words >> word;) {
      std::string& line = lines.back();
      if (!line.empty()) {
        std::string longer = line;
        longer += ' ';
        longer += word;
        if (widthOf(longer) <= width) {
          line = std::move(longer);
          continue;
        }
      }
      if (!line.empty()) lines.emplace_back();
      while (widthOf(word) > width) {
        const std::size_t part = partThatFits(word, width, widthOf);
        if (part == word.size()) break;
        lines.back() = word.substr(0, part);
        lines.emplace_back();
        word.erase(0, part);
      }
      lines.back() = word;
    }
    keepNoWordAlone(lines, first, width, widthOf);
  }
  return lines;
}

void cutToFit(std::vector<std::string>& lines, std::size_t most, double width,
              const TextWidth& widthOf) {
  if (lines.size() <= most) return;
  const std::size_t before = most / 2;
  const std::size_t after = most - 1 - before;
  const std::size_t end = lines.size() - after;
  std::string cut = cutLine(lines[before], lines[end - 1], width, widthOf);
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(before),
              lines.begin() + static_cast<std::ptrdiff_t>(end));
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(before), std::move(cut));
}

double desktopDpi(const char* resources, int pixels, int millimetres) {
  double dpi = plainDpi;
  if (const auto set = xftDpi(resources)) {
    dpi = *set;
  } else if (pixels > 0 && millimetres > 0) {
    dpi = pixels * 25.4 / millimetres;
  }
  return std::clamp(dpi, plainDpi, mostDpi);
}

BoxSizes BoxSizes::at(double dpi) {
  const double scale = dpi / plainDpi;
  return {.letters = scaled(15, scale),
          .lineHeight = scaled(20, scale),
          .margin = scaled(20, scale),
          .buttonWidth = scaled(100, scale),
          .buttonHeight = scaled(32, scale),
          .belowButton = scaled(10, scale),
          .border = std::max(2, scaled(2, scale))};
}

BoxLayout layOutBox(const std::string& text, double dpi, Size screen,
                    const LetteringWidth& widthOf) {
  const double widest = std::floor(screen.width * shareOfScreen);
  const double tallest = std::floor(screen.height * shareOfScreen);
  for (;; dpi = std::max(plainDpi, dpi * 0.9)) {
    BoxLayout box{BoxSizes::at(dpi)};
    const BoxSizes& sizes = box.sizes;
    const double measure =
        std::min<double>(widest - 2 * sizes.margin, widthOf(longestLine, sizes.letters));
    const TextWidth lineWidth = [&](const std::string& line) {
      return widthOf(line, sizes.letters);
    };
    box.lines = brokenIntoLines(text, measure, lineWidth);
    const int around = sizes.margin + sizes.margin + sizes.buttonHeight + sizes.belowButton;
    const auto heightOf = [&](std::size_t lines) {
      return around + static_cast<int>(lines) * sizes.lineHeight;
    };
    if (heightOf(box.lines.size()) > tallest && dpi > plainDpi) continue;
    // At the plain scale, what is still too tall loses lines from its middle: at least one line
    // stays, however small the screen.
    const double room = std::floor((tallest - around) / sizes.lineHeight);
    cutToFit(box.lines, static_cast<std::size_t>(std::max(1.0, room)), measure, lineWidth);
    int widestLine = sizes.buttonWidth;
    for (const std::string& line : box.lines) {
      widestLine = std::max(widestLine, widthOf(line, sizes.letters));
    }
    box.width = sizes.margin + widestLine + sizes.margin;
    box.height = heightOf(box.lines.size());
    return box;
  }
}

}  // namespace kingfall::sdl
