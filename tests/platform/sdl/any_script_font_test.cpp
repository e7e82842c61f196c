#include "platform/sdl/any_script_font.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <gmock/gmock.h>

#include "platform/sdl/handles.h"

namespace kingfall::sdl {
namespace {

constexpr int size = 20;

// Whether any font here has the character. With a configuration of its own, since fontconfig's
// default one leaks what it lists.
bool someFontHas(char32_t character) {
  const Handle<FcConfig, FcConfigDestroy> config{FcInitLoadConfigAndFonts()};
  const Handle<FcPattern, FcPatternDestroy> pattern{FcPatternCreate()};
  const Handle<FcCharSet, FcCharSetDestroy> characters{FcCharSetCreate()};
  FcCharSetAddChar(characters.get(), character);
  FcPatternAddCharSet(pattern.get(), FC_CHARSET, characters.get());
  const Handle<FcObjectSet, FcObjectSetDestroy> file{FcObjectSetBuild(FC_FILE, nullptr)};
  const Handle<FcFontSet, FcFontSetDestroy> found{
      FcFontList(config.get(), pattern.get(), file.get())};
  return found && found->nfont > 0;
}

// The face of a source, opened as the font opens its own.
Handle<TTF_Font, TTF_CloseFont> opened(const AnyScriptFont::Source& source) {
  Handle<TTF_Font, TTF_CloseFont> font{TTF_OpenFontIndex(source.file.c_str(), size, source.index)};
  if (font) TTF_SetFontHinting(font.get(), TTF_HINTING_NONE);
  return font;
}

// Each character of UTF-8 text.
std::vector<char32_t> characters(const std::string& text) {
  std::vector<char32_t> found;
  for (std::size_t at = 0; at < text.size();) {
    const auto first = static_cast<unsigned char>(text[at]);
    const std::size_t length = first < 0x80 ? 1 : first < 0xe0 ? 2 : first < 0xf0 ? 3 : 4;
    char32_t code = length == 1 ? first : first & (0x7fU >> length);
    for (std::size_t i = 1; i < length; ++i) {
      code = (code << 6U) | (static_cast<unsigned char>(text[at + i]) & 0x3fU);
    }
    found.push_back(code);
    at += length;
  }
  return found;
}

class LetteringInAnyScript : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(TTF_Init(), 0);
    // The Chinese and Japanese names of the cases below.
    for (const char32_t character : {U'\u738b', U'\u3084'}) {
      if (!someFontHas(character)) {
        GTEST_SKIP() << "no font here has U+" << std::hex << static_cast<int>(character)
                     << " (fonts-wqy-zenhei has Chinese and Japanese)";
      }
    }
  }
  void TearDown() override { TTF_Quit(); }

  const AnyScriptFont font{SystemFont::Weight::regular};
  const std::filesystem::path face = SystemFont::fileFor(SystemFont::Weight::regular);
};

// A player's folder named in their own script: each character comes from a font that has it, and
// what the face has from the face.
TEST_F(LetteringInAnyScript, TakesEachCharacterFromTheFaceElseFromAFontThatHasIt) {
  for (const std::string text : {"/home/\xe7\x8e\x8b\xe5\xb0\x8f\xe6\x98\x8e/.local/share/kingfall",
                                 "\xe3\x82\x84\xe3\x81\xbe\xe3\x81\xa0/\xe3\x82\xbb\xe3\x83\xbc"
                                 "\xe3\x83\x96 \xe9\x80\xb2\xe6\x8d\x97",
                                 "\xe7\x8e\x8b", "K\xc3\xb6ln and \xc3\x85rhus"}) {
    SCOPED_TRACE(text);
    std::string joined;
    for (const AnyScriptFont::Source& source : font.sources(text)) {
      SCOPED_TRACE(source.text + " from " + source.file.string());
      const auto drawing = opened(source);
      ASSERT_TRUE(drawing);
      const Handle<TTF_Font, TTF_CloseFont> ownFace{TTF_OpenFont(face.c_str(), size)};
      for (const char32_t character : characters(source.text)) {
        EXPECT_NE(TTF_GlyphIsProvided32(drawing.get(), character), 0)
            << "U+" << std::hex << static_cast<int>(character);
        // The face's own characters stay in the face, which keeps the box's look.
        EXPECT_EQ(source.file == face, TTF_GlyphIsProvided32(ownFace.get(), character) != 0)
            << "U+" << std::hex << static_cast<int>(character);
      }
      joined += source.text;
    }
    EXPECT_EQ(joined, text);
  }
}

std::vector<Uint32> pixels(SDL_Surface* surface, SDL_Rect area) {
  std::vector<Uint32> found;
  for (int y = area.y; y < area.y + area.h; ++y) {
    for (int x = area.x; x < area.x + area.w; ++x) {
      found.push_back(static_cast<const Uint32*>(surface->pixels)[y * surface->pitch / 4 + x]);
    }
  }
  return found;
}

// Each part is drawn as its own font draws it, after the parts before it and on the face's
// baseline, in a line as high as the face's.
TEST_F(LetteringInAnyScript, DrawsEachPartInItsFontOnTheFacesBaseline) {
  for (const std::string text :
       {"/home/\xe7\x8e\x8b\xe5\xb0\x8f\xe6\x98\x8e/saves", "\xe7\x8e\x8b\xe5\xb0\x8f"}) {
    SCOPED_TRACE(text);
    const SurfaceHandle line{font.render(text, size)};
    ASSERT_TRUE(line);
    ASSERT_EQ(line->format->format, SDL_PIXELFORMAT_ARGB8888);
    const Handle<TTF_Font, TTF_CloseFont> ownFace{TTF_OpenFont(face.c_str(), size)};
    EXPECT_EQ(line->h, TTF_FontHeight(ownFace.get()));
    EXPECT_EQ(line->w, font.pixelWidth(text, size));
    int x = 0;
    for (const AnyScriptFont::Source& source : font.sources(text)) {
      SCOPED_TRACE(source.text);
      const auto drawing = opened(source);
      const SurfaceHandle alone{
          TTF_RenderUTF8_Blended(drawing.get(), source.text.c_str(), {255, 255, 255, 255})};
      ASSERT_TRUE(alone);
      int width = 0;
      TTF_SizeUTF8(drawing.get(), source.text.c_str(), &width, nullptr);
      // Where the part's picture lies within the line, clipped to it.
      const int top = TTF_FontAscent(ownFace.get()) - TTF_FontAscent(drawing.get());
      SDL_Rect inLine{x, std::max(0, top), std::min(width, line->w - x), 0};
      inLine.h = std::min(line->h, top + alone->h) - inLine.y;
      const SDL_Rect inAlone{0, inLine.y - top, inLine.w, inLine.h};
      EXPECT_EQ(pixels(line.get(), inLine), pixels(alone.get(), inAlone));
      x += width;
    }
    EXPECT_EQ(x, line->w);
  }
}

// What the face covers is drawn as the face draws it, so that an ordinary box looks as it did.
TEST_F(LetteringInAnyScript, WritesWhatTheFaceCoversAsSystemFontDoes) {
  const SystemFont plain{SystemFont::Weight::regular};
  const std::string text = "Your progress could not be read. It is kept as /home/player.";
  EXPECT_EQ(font.pixelWidth(text, 15), plain.pixelWidth(text, 15));
  const SurfaceHandle ours{font.render(text, 15)};
  const SurfaceHandle theirs{plain.render(text, 15)};
  ASSERT_EQ(ours->w, theirs->w);
  ASSERT_EQ(ours->h, theirs->h);
  EXPECT_EQ(pixels(ours.get(), {0, 0, ours->w, ours->h}),
            pixels(theirs.get(), {0, 0, theirs->w, theirs->h}));
}

}  // namespace
}  // namespace kingfall::sdl
