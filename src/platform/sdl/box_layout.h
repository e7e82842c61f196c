#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/geometry.h"

namespace kingfall::sdl {

// How wide a piece of text is, in whatever unit the width that it must fit is given.
using TextWidth = std::function<double(const std::string& text)>;

// The text in lines no wider than `width`: paragraphs at its line breaks, each filled with whole
// words, and a word too long for a line broken inside it, after its last '/' that fits where it
// has one, as a path is. An empty paragraph is an empty line. A line holds at least one character,
// however narrow the width. A paragraph ends on no word alone where the line before it keeps two
// words when it gives one to the last line, and the two fit.
std::vector<std::string> brokenIntoLines(const std::string& text, double width,
                                         const TextWidth& widthOf);

// Cuts lines out of the middle of a text too tall for the screen, for one that joins the start of
// the first of them to the end of the last with an ellipsis, no wider than `width`, to leave `most`
// lines at most: the text's start and end still show.
void cutToFit(std::vector<std::string>& lines, std::size_t most, double width,
              const TextWidth& widthOf);

// The desktop's scale of text, in dots per inch: the X resources' Xft.dpi where they set it, as
// desktops do for their own text, or else the screen's own; 96 where neither says, and never less,
// so that no box is smaller than it always was. `resources` is the resource database as the X
// server holds it; `pixels` and `millimetres` the screen's size, across.
double desktopDpi(const char* resources, int pixels, int millimetres);

// The sizes of a box at a scale of text, in pixels. At 96 dots per inch they are those that it
// always had.
struct BoxSizes {
  int letters;  // the height of the lettering
  int lineHeight;
  int margin;  // round the text, and over the button
  int buttonWidth;
  int buttonHeight;
  int belowButton;
  int border;  // of the button, which is marked as the one that Return takes

  static BoxSizes at(double dpi);
};

// A box laid out for a screen: its lines, and its window's size.
struct BoxLayout {
  BoxSizes sizes;
  std::vector<std::string> lines;
  int width = 0;
  int height = 0;
};

// How wide the text is at a height of lettering, in pixels.
using LetteringWidth = std::function<int(const std::string& text, int letters)>;

// Lays the text out at the desktop's scale, in lines of about eighty characters at most, so that
// it reads as a page on a wide screen, and so that the box takes at most nine tenths of the
// screen's usable area each way; where so many lines would be taller than that, at a smaller
// scale, down to the one of 96 dots per inch. Lines still too many for the screen at that scale are
// cut from the middle of the text, for one line that joins the start of the first of them to the
// end of the last with an ellipsis: the box keeps the text's start and end, and the console has it
// whole.
BoxLayout layOutBox(const std::string& text, double dpi, Size screen,
                    const LetteringWidth& widthOf);

}  // namespace kingfall::sdl
