#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/core/text.h"

struct SDL_Surface;

namespace kingfall::sdl {

// The system's sans-serif font: the bold face, which the game writes in, or the regular one. It
// needs no display. Throws if there is none.
class SystemFont : public Font {
 public:
  enum class Weight { bold, regular };

  explicit SystemFont(Weight weight = Weight::bold);
  // The font in that file, which is opened only as text is first measured or drawn at a size.
  explicit SystemFont(std::filesystem::path file);
  ~SystemFont() override;

  // The file of the face of that weight, as the constructor finds it, and the fontconfig pattern
  // by which it finds it. The first throws if there is none.
  static std::filesystem::path fileFor(Weight weight);
  static std::string patternFor(Weight weight);

  Size measure(const std::string& text, double fontSize) const override;
  // How many pixels wide `render` writes the text, without writing it.
  int pixelWidth(const std::string& text, int pixelSize) const;
  // White lettering on a clear ground, which the caller frees. With an outline, only the glyphs'
  // rims are drawn, that many pixels either side of their edges, on a ground larger by as much.
  SDL_Surface* render(const std::string& text, int pixelSize, int outline = 0) const;

 private:
  struct Face;

  Face& faceOf(int pixelSize) const;

  std::filesystem::path file_;
  mutable std::map<int, std::unique_ptr<Face>> faces_;
};

}  // namespace kingfall::sdl
