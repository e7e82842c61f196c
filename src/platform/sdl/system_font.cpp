#include "platform/sdl/system_font.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cstdio>

#include "platform/sdl/handles.h"

namespace kingfall::sdl {
namespace {

// Liberation Sans is narrow enough for seven-digit scores; any other sans-serif is second best.
std::string wanted(SystemFont::Weight weight) {
  return weight == SystemFont::Weight::bold ? "Liberation Sans,sans-serif:bold"
                                            : "Liberation Sans,sans-serif:regular";
}

// Text is measured at one large size, so that layout does not depend on the screen.
constexpr int measuringSize = 200;
// Resizing the window asks for ever new sizes.
constexpr std::size_t mostFaces = 16;

std::string findFontFile(SystemFont::Weight weight) {
  const std::string name = wanted(weight);
  const Handle<FcConfig, FcConfigDestroy> config{FcInitLoadConfigAndFonts()};
  const Handle<FcPattern, FcPatternDestroy> pattern{
      FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str()))};
  FcConfigSubstitute(config.get(), pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result{};
  const Handle<FcPattern, FcPatternDestroy> match{
      FcFontMatch(config.get(), pattern.get(), &result)};
  FcChar8* file = nullptr;
  if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) {
    throw std::runtime_error{"Missing font " + name};
  }
  return reinterpret_cast<const char*>(file);
}

}  // namespace

struct SystemFont::Face {
  Handle<TTF_Font, TTF_CloseFont> font;
};

SystemFont::SystemFont(Weight weight) : file_(findFontFile(weight)) {
  if (TTF_Init() != 0) fail("Cannot draw text");
}

SystemFont::~SystemFont() {
  faces_.clear();
  TTF_Quit();
}

Size SystemFont::measure(const std::string& text, double fontSize) const {
  int width = 0;
  int height = 0;
  TTF_SizeUTF8(faceOf(measuringSize).font.get(), text.c_str(), &width, &height);
  return {width * fontSize / measuringSize, height * fontSize / measuringSize};
}

int SystemFont::pixelWidth(const std::string& text, int pixelSize) const {
  int width = 0;
  TTF_SizeUTF8(faceOf(pixelSize).font.get(), text.c_str(), &width, nullptr);
  return width;
}

SDL_Surface* SystemFont::render(const std::string& text, int pixelSize, int outline) const {
  TTF_Font* font = faceOf(pixelSize).font.get();
  TTF_SetFontOutline(font, outline);
  SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), {255, 255, 255, 255});
  TTF_SetFontOutline(font, 0);
  return require(surface, "Cannot draw \"" + text + "\"");
}

SystemFont::Face& SystemFont::faceOf(int pixelSize) const {
  if (!faces_.contains(pixelSize)) {
    if (faces_.size() == mostFaces) faces_.clear();
    auto face = std::make_unique<Face>();
    // Opened so that no program that the game starts inherits it, as SDL's own opening would.
    std::FILE* const opened = std::fopen(file_.c_str(), "rbe");
    SDL_RWops* const stream = opened == nullptr ? nullptr : SDL_RWFromFP(opened, SDL_TRUE);
    if (opened != nullptr && stream == nullptr) std::fclose(opened);
    face->font.reset(require(stream == nullptr ? nullptr : TTF_OpenFontRW(stream, 1, pixelSize),
                             "Cannot open font " + file_));
    TTF_SetFontHinting(face->font.get(), TTF_HINTING_NONE);
    faces_[pixelSize] = std::move(face);
  }
  return *faces_[pixelSize];
}

}  // namespace kingfall::sdl
