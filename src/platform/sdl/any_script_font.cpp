#include "platform/sdl/any_script_font.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <stdexcept>

#include "platform/core/assets.h"
#include "platform/process/descriptor.h"
#include "platform/sdl/handles.h"

namespace kingfall::sdl {
namespace {

// A box asks for one size or two; this only bounds what a caller that asks for many keeps.
constexpr std::size_t mostFaces = 32;
// The size at which `sources` looks, since which font has a character does not hang on its size.
constexpr int lookingSize = 20;

// The character that starts at `at` in UTF-8, and where the next one starts. A byte that starts no
// whole character is one of its own, which the face draws as best it can.
std::pair<char32_t, std::size_t> characterAt(const std::string& text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char first = byte(at);
  std::size_t length = 1;
  char32_t code = first;
  if (first >= 0xc0 && first < 0xe0) {
    length = 2;
    code = first & 0x1fU;
  } else if (first >= 0xe0 && first < 0xf0) {
    length = 3;
    code = first & 0x0fU;
  } else if (first >= 0xf0 && first < 0xf8) {
    length = 4;
    code = first & 0x07U;
  }
  if (length == 1 || at + length > text.size()) return {first, at + 1};
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xc0U) != 0x80U) return {first, at + 1};
    code = (code << 6U) | (byte(at + i) & 0x3fU);
  }
  return {code, at + length};
}

}  // namespace

struct AnyScriptFont::Font {
  std::filesystem::path file;
  int index = 0;
  // The characters that fontconfig says it has; none for the face, which is asked itself.
  Handle<FcCharSet, FcCharSetDestroy> characters;
};

struct AnyScriptFont::Face {
  Handle<TTF_Font, TTF_CloseFont> font;  // none for another font that could not be opened
};

AnyScriptFont::AnyScriptFont(SystemFont::Weight weight) {
  auto face = std::make_unique<Font>();
  face->file = SystemFont::fileFor(weight);
  if (TTF_Init() != 0) fail("Cannot draw text");
  fonts_.push_back(std::move(face));

  // The others, best first, as fontconfig ranks them for the face's own pattern, dropping those
  // that have no character that a better one lacks.
  const std::string name = SystemFont::patternFor(weight);
  const Handle<FcConfig, FcConfigDestroy> config{FcInitLoadConfigAndFonts()};
  const Handle<FcPattern, FcPatternDestroy> pattern{
      FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str()))};
  if (!config || !pattern) return;
  FcConfigSubstitute(config.get(), pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result{};
  const Handle<FcFontSet, FcFontSetDestroy> ranked{
      FcFontSort(config.get(), pattern.get(), FcTrue, nullptr, &result)};
  if (!ranked) return;
  for (int i = 0; i < ranked->nfont; ++i) {
    FcPattern* const font = ranked->fonts[i];
    FcChar8* file = nullptr;
    FcCharSet* characters = nullptr;
    int index = 0;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch ||
        FcPatternGetCharSet(font, FC_CHARSET, 0, &characters) != FcResultMatch) {
      continue;
    }
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    const std::filesystem::path path{reinterpret_cast<const char*>(file)};
    if (path == fonts_.front()->file && index == 0) continue;
    auto other = std::make_unique<Font>();
    other->file = path;
    other->index = index;
    other->characters.reset(FcCharSetCopy(characters));
    fonts_.push_back(std::move(other));
  }
}

AnyScriptFont::~AnyScriptFont() {
  faces_.clear();
  TTF_Quit();
}

int AnyScriptFont::pixelWidth(const std::string& text, int pixelSize) const {
  int width = 0;
  for (const Run& run : runs(text, pixelSize)) {
    int part = 0;
    TTF_SizeUTF8(faceOf(run.font, pixelSize).font.get(), run.text.c_str(), &part, nullptr);
    width += part;
  }
  return width;
}

SDL_Surface* AnyScriptFont::render(const std::string& text, int pixelSize) const {
  constexpr SDL_Color white{255, 255, 255, 255};
  const std::vector<Run> parts = runs(text, pixelSize);
  TTF_Font* const face = faceOf(0, pixelSize).font.get();
  if (parts.empty() || (parts.size() == 1 && parts.front().font == 0)) {
    return require(TTF_RenderUTF8_Blended(face, text.c_str(), white),
                   "Cannot draw \"" + text + "\"");
  }
  // Each part on the face's baseline, in a line as high as the face's own, so that a line with
  // other scripts in it lies as every other line does.
  const int ascent = TTF_FontAscent(face);
  SurfaceHandle line{
      require(SDL_CreateRGBSurfaceWithFormat(0, std::max(1, pixelWidth(text, pixelSize)),
                                             TTF_FontHeight(face), 32, SDL_PIXELFORMAT_ARGB8888),
              "Cannot draw \"" + text + "\"")};
  SDL_FillRect(line.get(), nullptr, 0);
  int x = 0;
  for (const Run& run : parts) {
    TTF_Font* const font = faceOf(run.font, pixelSize).font.get();
    const SurfaceHandle part{require(TTF_RenderUTF8_Blended(font, run.text.c_str(), white),
                                     "Cannot draw \"" + run.text + "\"")};
    // Copied as it is, since blending onto the clear ground would darken the lettering's rims.
    SDL_SetSurfaceBlendMode(part.get(), SDL_BLENDMODE_NONE);
    SDL_Rect place{x, ascent - TTF_FontAscent(font), part->w, part->h};
    SDL_BlitSurface(part.get(), nullptr, line.get(), &place);
    int width = 0;
    TTF_SizeUTF8(font, run.text.c_str(), &width, nullptr);
    x += width;
  }
  return line.release();
}

std::vector<AnyScriptFont::Source> AnyScriptFont::sources(const std::string& text) const {
  std::vector<Source> sources;
  for (const Run& run : runs(text, lookingSize)) {
    sources.push_back({fonts_[run.font]->file, fonts_[run.font]->index, run.text});
  }
  return sources;
}

std::vector<AnyScriptFont::Run> AnyScriptFont::runs(const std::string& text, int pixelSize) const {
  std::vector<Run> runs;
  TTF_Font* const face = faceOf(0, pixelSize).font.get();
  for (std::size_t at = 0; at < text.size();) {
    const auto [code, next] = characterAt(text, at);
    std::size_t font = 0;
    if (TTF_GlyphIsProvided32(face, code) == 0) {
      for (std::size_t other = 1; other < fonts_.size(); ++other) {
        if (FcCharSetHasChar(fonts_[other]->characters.get(), code) == FcTrue &&
            faceOf(other, pixelSize).font) {
          font = other;
          break;
        }
      }
    }
    if (runs.empty() || runs.back().font != font) runs.push_back({font, {}});
    runs.back().text.append(text, at, next - at);
    at = next;
  }
  return runs;
}

AnyScriptFont::Face& AnyScriptFont::faceOf(std::size_t font, int pixelSize) const {
  const std::pair key{font, pixelSize};
  if (const auto found = faces_.find(key); found != faces_.end()) return *found->second;
  // The face itself is kept through a clearing, since `runs` holds on to it.
  if (faces_.size() >= mostFaces) {
    std::erase_if(faces_, [](const auto& face) { return face.first.first != 0; });
  }
  auto face = std::make_unique<Face>();
  const Font& source = *fonts_[font];
  int error = 0;
  SDL_RWops* const stream = openToRead(source.file, error);
  if (stream != nullptr) face->font.reset(TTF_OpenFontIndexRW(stream, 1, pixelSize, source.index));
  if (face->font) {
    TTF_SetFontHinting(face->font.get(), TTF_HINTING_NONE);
  } else if (font == 0) {
    // As SystemFont says it.
    throw std::runtime_error{"Cannot open font " + source.file.string() + ": " +
                             (stream == nullptr ? "it is " + whyUnreachable(error)
                                                : shortOfDescriptors().value_or(
                                                      "it holds no font that the game can draw"))};
  }
  return *(faces_[key] = std::move(face));
}

}  // namespace kingfall::sdl
