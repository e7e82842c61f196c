#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/core/image.h"
#include "platform/core/screen.h"
#include "platform/process/console.h"
#include "platform/sdl/coverage.h"
#include "platform/sdl/handles.h"
#include "platform/sdl/system_font.h"

namespace kingfall::sdl {

struct Texture {
  TextureHandle handle;
  Coverage coverage;
  Image::Region painted;  // all else is clear
  // A colour a row, premultiplied, where every row of the picture is one colour; else empty.
  std::vector<SDL_Color> rows;
  // Tells apart every texture made, as an address that may be reused cannot.
  std::uint64_t serial = 0;

  bool opaque() const { return coverage.opaque(); }
};

// Lettering with a rim and a shadow, whose texture reaches beyond the text's box.
struct OutlinedLettering {
  Texture texture;
  Image::Region reach;  // the texture's corners, in shares of the box

  // Where the texture's corners lie, from those of the box.
  std::array<Vec2, 4> spread(const std::array<Vec2, 4>& box) const;
};

struct DecodedPicture {
  SurfaceHandle surface;  // none if the file could not be decoded
  std::string fault;      // if so, why not, naming the file
};

// Decodes a picture file, but only one that the check at the start would find whole, so that
// neither a pipe in its place nor a header that lies about its size can hold the game up.
DecodedPicture decodePicture(const std::filesystem::path& file);

// The textures of images, by path, and of text. Their alpha is premultiplied, which is what keeps
// dark fringes off a filtered picture. A picture that cannot be decoded is clear, and named on the
// console once.
class Textures {
 public:
  Textures(SDL_Renderer& renderer, std::filesystem::path assets, const SystemFont& font,
           Console console);
  Textures(const Textures&) = delete;
  Textures& operator=(const Textures&) = delete;
  ~Textures();

  // The sharper files that a picture may have beside its plain one. Changing them drops every
  // image; returns whether they changed.
  bool setVariants(const std::vector<ImageVariant>& variants);
  // Pictures by path, each with the pixels that the whole of it is to cover on the screen, each
  // way, or with no size where that is not known: such a one is taken to be drawn at the
  // `sharpness` given with it, in pixels to each of its plain file's.
  using Sizes = std::map<std::string, Size>;
  // Frees the images that are in neither list. Loads, side by side, those of the first that are
  // missing, or whose file is not the one that their size calls for, and decodes those of the
  // second on a thread of their own, one after another, for `takeDecoded` or `image` to take.
  void keepOnly(const Sizes& drawn, const Sizes& later = {}, double sharpness = 1);
  // Decodes on that thread those that are neither textures nor decoding already.
  void decodeLater(const Sizes& paths, double sharpness = 1);
  // Makes textures of the pictures that have been decoded ahead.
  void takeDecoded();
  // How many of the pictures asked for ahead are yet to be made textures.
  std::size_t decodingAhead();
  // The picture, for covering so many pixels of the screen with the whole of it, each way: from the
  // smallest of its files that has as many, or else from the largest. Decoded now, unless it was
  // ahead; one still being decoded ahead is waited for. One that was made from a smaller file than
  // this size calls for is made again at once from a finer one, where there is one, since a
  // picture that sharpens as it is looked at draws the eye; one made from a larger file stays,
  // until `keepOnly` chooses again.
  const Texture& image(const std::string& path, Size drawn = {});
  // The pixels of the file that a picture was made from; none if it is not a texture now.
  std::optional<Size> texelsOf(const std::string& path) const;

  const Texture& lettering(const std::string& text, int pixelSize);
  // A texture made elsewhere, with its pixels as premultiplied RGBA.
  Texture adopt(TextureHandle handle, const SDL_Surface& pixels);
  // Frees the lettering that was not asked for since the last call.
  void sweepLettering();
  // In its own colours, so drawn untinted: the fill, an edge that stands off it, and a shadow.
  const OutlinedLettering& outlinedLettering(const std::string& text, int pixelSize, Colour fill);

 private:
  struct Pixels {
    SurfaceHandle surface;  // none if the file could not be decoded
    Coverage coverage;
    Image::Region painted;
    std::vector<SDL_Color> rows;
    std::string fault;  // what the decoder said, naming the file
  };

  // Which of a picture's files to decode, and how many of its pixels it has to each of the plain
  // file's.
  struct Choice {
    std::filesystem::path file;
    double factor = 1;
    bool finest = true;  // whether no file of the picture has more pixels
  };

  struct Loaded {
    Texture texture;
    double factor = 1;
    bool finest = true;
    Size plain;  // of its plain file
  };

  struct Lettering {
    Texture texture;
    bool used = false;
  };

  struct CachedOutline {
    OutlinedLettering lettering;
    bool used = false;
  };
  OutlinedLettering outline(const std::string& text, int pixelSize, Colour fill);

  // A picture to decode ahead. Its fields but `choice` are guarded by `aheadLock_`.
  struct Ahead {
    Choice choice;
    bool taken = false;  // by the thread that decodes ahead, or by the frames'
    bool done = false;
    Pixels pixels;
  };

  static Pixels premultiplied(SurfaceHandle surface);
  static void ownHere(Pixels& pixels);
  // As its plain file's header says; none where it cannot be read.
  Size plainSizeOf(const std::string& path);
  // How many pixels of the screen each of the plain file's is to cover, the larger of the two ways.
  double sharpnessOf(const std::string& path, Size drawn);
  Choice choose(const std::string& path, double sharpness) const;
  static Pixels decodeFile(const std::filesystem::path& file);
  void dropAheadUnless(const Sizes& paths);
  void queueAhead(const std::string& path, Choice choice);
  void decodeAhead();
  Texture upload(Pixels& pixels);
  Texture uploadImage(const std::string& path, Pixels& pixels);
  const Texture& keep(const std::string& path, const Choice& choice, Pixels& pixels);

  SDL_Renderer& renderer_;
  std::filesystem::path assets_;
  const SystemFont& font_;
  Console console_;
  std::set<std::string> undecodable_;  // the paths named on the console
  std::vector<ImageVariant> variants_;
  std::vector<ImageVariant> coarsestFirst_;
  std::unordered_map<std::string, Size> plainSizes_;
  std::unordered_map<std::string, Loaded> images_;
  std::map<std::tuple<std::string, int, int, int, int>, CachedOutline> outlines_;
  std::map<std::pair<std::string, int>, Lettering> letterings_;
  std::uint64_t uploads_ = 0;

  std::mutex aheadLock_;
  std::condition_variable aheadChanged_;
  std::unordered_map<std::string, std::shared_ptr<Ahead>> ahead_;  // by path, until made a texture
  std::deque<std::shared_ptr<Ahead>> aheadQueue_;                  // in the order asked for
  bool stopping_ = false;
  std::thread aheadThread_;  // started when first needed
};

}  // namespace kingfall::sdl
