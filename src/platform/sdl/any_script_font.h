#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdl/system_font.h"

struct SDL_Surface;

namespace kingfall::sdl {

// The system's sans-serif font, for text in any script: each character that its face lacks is
// taken from the first font that has it, in the order in which fontconfig ranks the fonts for that
// face, as desktop programs do. Text that the face covers is measured and drawn as by SystemFont.
// It needs no display. Throws if there is no face at all.
class AnyScriptFont {
 public:
  explicit AnyScriptFont(SystemFont::Weight weight);
  AnyScriptFont(const AnyScriptFont&) = delete;
  AnyScriptFont& operator=(const AnyScriptFont&) = delete;
  ~AnyScriptFont();

  // How many pixels wide `render` writes the text.
  int pixelWidth(const std::string& text, int pixelSize) const;
  // White lettering on a clear ground, as high as the face's own, which the caller frees.
  SDL_Surface* render(const std::string& text, int pixelSize) const;

  // A font that draws a part of a text: its file, the face's place in the file, and the part.
  struct Source {
    std::filesystem::path file;
    int index = 0;
    std::string text;
  };
  // The parts of the text in order, each with the font that draws it.
  std::vector<Source> sources(const std::string& text) const;

 private:
  struct Font;
  struct Face;
  // A part of the text, and the font that draws it, by its place in fonts_.
  struct Run {
    std::size_t font;
    std::string text;
  };

  std::vector<Run> runs(const std::string& text, int pixelSize) const;
  Face& faceOf(std::size_t font, int pixelSize) const;

  std::vector<std::unique_ptr<Font>> fonts_;  // the face first, then the others in their rank
  mutable std::map<std::pair<std::size_t, int>, std::unique_ptr<Face>> faces_;
};

}  // namespace kingfall::sdl
