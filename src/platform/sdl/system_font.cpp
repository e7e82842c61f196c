#include "platform/sdl/system_font.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <chrono>
#include <exception>
#include <future>
#include <stdexcept>
#include <thread>
#include <utility>

#include "platform/core/assets.h"
#include "platform/process/descriptor.h"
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
// Said of a file that is there but holds no font that the library can read, whatever it says.
constexpr auto noFont = "it holds no font that the game can draw";

// The system's own font folders and caches, as fonts.conf names them, and none of the user's: a
// home on a disk that does not answer would hold the lookup as long as it holds the home.
constexpr auto systemFoldersOnly = R"(<?xml version="1.0"?>
<fontconfig>
  <dir>/usr/share/fonts</dir>
  <dir>/usr/local/share/fonts</dir>
  <cachedir>/var/cache/fontconfig</cachedir>
</fontconfig>
)";

FcConfig* loadSystemFoldersOnly() {
  FcConfig* config = FcConfigCreate();
  if (!FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(systemFoldersOnly),
                                      FcFalse) ||
      !FcConfigBuildFonts(config)) {
    FcConfigDestroy(config);
    return nullptr;
  }
  return config;
}

std::string findFontFile(SystemFont::Weight weight, FcConfig* (*load)()) {
  const std::string name = wanted(weight);
  const Handle<FcConfig, FcConfigDestroy> config{load()};
  const Handle<FcPattern, FcPatternDestroy> pattern{
      FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str()))};
  FcConfigSubstitute(config.get(), pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result{};
  const Handle<FcPattern, FcPatternDestroy> match{
      FcFontMatch(config.get(), pattern.get(), &result)};
  FcChar8* file = nullptr;
  if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) {
    // The library says nothing of why: where no file could be opened, it could read none.
    if (const auto shortage = shortOfDescriptors()) {
      throw std::runtime_error{"Cannot look for font " + name + ": " + *shortage};
    }
    throw std::runtime_error{"Missing font " + name};
  }
  return reinterpret_cast<const char*>(file);
}

// The lookup that fontconfig's whole configuration gives, the user's folders too, should it answer
// within this; otherwise the system's folders alone are looked in, and the first lookup is left to
// itself on its thread. Where it has answered by the time the second has, though, it is taken,
// whatever it found: a busy machine rather than a held home may have made it late.
constexpr std::chrono::milliseconds patience{300};

std::string findFontFile(SystemFont::Weight weight) {
  std::packaged_task<std::string()> lookup{
      [weight] { return findFontFile(weight, [] { return FcInitLoadConfigAndFonts(); }); }};
  std::future<std::string> found = lookup.get_future();
  std::thread{std::move(lookup)}.detach();
  if (found.wait_for(patience) == std::future_status::ready) return found.get();
  std::string inTheSystemsFolders;
  std::exception_ptr fault;
  try {
    inTheSystemsFolders = findFontFile(weight, loadSystemFoldersOnly);
  } catch (const std::exception&) {
    fault = std::current_exception();
  }
  if (found.wait_for(std::chrono::seconds{0}) == std::future_status::ready) return found.get();
  if (fault) std::rethrow_exception(fault);
  return inTheSystemsFolders;
}

}  // namespace

struct SystemFont::Face {
  Handle<TTF_Font, TTF_CloseFont> font;
};

SystemFont::SystemFont(Weight weight) : SystemFont(std::filesystem::path{findFontFile(weight)}) {}

SystemFont::SystemFont(std::filesystem::path file) : file_(std::move(file)) {
  if (TTF_Init() != 0) fail("Cannot draw text");
}

std::filesystem::path SystemFont::fileFor(Weight weight) {
  return findFontFile(weight);
}

std::string SystemFont::patternFor(Weight weight) {
  return wanted(weight);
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
    int error = 0;
    SDL_RWops* const stream = openToRead(file_, error);
    if (stream == nullptr) {
      throw std::runtime_error{"Cannot open font " + file_.string() + ": it is " +
                               whyUnreachable(error)};
    }
    face->font.reset(TTF_OpenFontRW(stream, 1, pixelSize));
    if (!face->font) {
      throw std::runtime_error{"Cannot open font " + file_.string() + ": " +
                               shortOfDescriptors().value_or(noFont)};
    }
    TTF_SetFontHinting(face->font.get(), TTF_HINTING_NONE);
    faces_[pixelSize] = std::move(face);
  }
  return *faces_[pixelSize];
}

}  // namespace kingfall::sdl
