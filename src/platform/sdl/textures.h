#pragma once

#include <cstdint>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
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
//
// Every file is looked at, opened and read on threads of their own, since a file system may hold
// any of those calls for as long as its server is away. The thread that draws either waits for
// what it asks for (as a test or a tool that takes pictures would), or, once told not to, goes on
// without it: a picture not yet read is drawn as nothing until it comes.
class Textures {
 public:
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

  // A picture to read, as the frames asked for it. The fields below `request` are guarded by the
  // readers' lock.
  struct Reading {
    std::string path;
    Size drawn;  // none where it is to be drawn at `sharpness`
    double sharpness = 1;
    // The factor of the texture that there is already, which is not made again from that file.
    std::optional<double> made;
    bool finerOnly = false;  // a coarser file is no better than the one that there is
    std::vector<ImageVariant> coarsestFirst;

    bool urgent = false;  // before those asked for ahead
    bool taken = false;   // by a reader
    bool dropped = false;
    bool done = false;
    Size plain;
    Choice choice;
    bool unchanged = false;  // the file is the one that the texture there is was made from
    Pixels pixels;
    std::exception_ptr failure;  // as where the picture is not there at all
  };
  struct Readers;

  // Called on a reader's thread as it is about to read a picture's file, so that a test may hold
  // it there as a file system would.
  using BeforeReading = std::function<void(const std::filesystem::path&)>;

  Textures(SDL_Renderer& renderer, std::filesystem::path assets, const SystemFont& font,
           Console console, BeforeReading beforeReading = {});
  Textures(const Textures&) = delete;
  Textures& operator=(const Textures&) = delete;
  ~Textures();

  // Whether the calls below wait for the files that they ask for; they do unless told otherwise.
  void waitForFiles(bool waiting) { waiting_ = waiting; }

  // The sharper files that a picture may have beside its plain one. Changing them drops every
  // image; returns whether they changed.
  bool setVariants(const std::vector<ImageVariant>& variants);
  // Pictures by path, each with the pixels that the whole of it is to cover on the screen, each
  // way, or with no size where that is not known: such a one is taken to be drawn at the
  // `sharpness` given with it, in pixels to each of its plain file's.
  using Sizes = std::map<std::string, Size>;
  // Frees the images that are in neither list. Reads, side by side, those of the first that are
  // missing, or whose file is not the one that their size calls for, and decodes those of the
  // second after them, one after another, for `takeDecoded` or `image` to take.
  void keepOnly(const Sizes& drawn, const Sizes& later = {}, double sharpness = 1);
  // Decodes, after the rest, those that are neither textures nor being read already.
  void decodeLater(const Sizes& paths, double sharpness = 1);
  // Makes textures of the pictures that have been read.
  void takeDecoded();
  // Whether every picture of the first list given to `keepOnly` that was not a texture then is
  // one now.
  bool ready();
  // How many of the pictures asked for are yet to be made textures.
  std::size_t decodingAhead();
  // The picture, for covering so many pixels of the screen with the whole of it, each way: from the
  // smallest of its files that has as many, or else from the largest. One that is not a texture yet
  // is read at once, before any that were asked for ahead, and is clear until it comes. One that
  // was made from a smaller file than this size calls for is made again from a finer one, where
  // there is one, since a picture that sharpens as it is looked at draws the eye; one made from a
  // larger file stays, until `keepOnly` chooses again.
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

  static Pixels premultiplied(SurfaceHandle surface);
  static void ownHere(Pixels& pixels);
  static Pixels decodeFile(const std::filesystem::path& file);
  void ask(Reading wish, bool urgent);
  void dropUnless(const Sizes& drawn, const Sizes& later);
  // Waits until the reading of each of these that is asked for is done.
  void awaitReading(const std::vector<std::string>& paths);
  Texture upload(Pixels& pixels);
  Texture uploadImage(const std::string& path, Pixels& pixels);
  const Texture& keep(const std::string& path, const Choice& choice, Size plain, Pixels& pixels);

  SDL_Renderer& renderer_;
  std::filesystem::path assets_;
  const SystemFont& font_;
  Console console_;
  bool waiting_ = true;
  std::set<std::string> undecodable_;  // the paths named on the console
  std::vector<ImageVariant> variants_;
  std::vector<ImageVariant> coarsestFirst_;
  std::unordered_map<std::string, Loaded> images_;
  std::map<std::tuple<std::string, int, int, int, int>, CachedOutline> outlines_;
  std::map<std::pair<std::string, int>, Lettering> letterings_;
  std::uint64_t uploads_ = 0;
  Texture clear_;                  // drawn for a picture still being read
  std::set<std::string> awaited_;  // of those that `keepOnly` asked for to draw
  // The readers outlive this, should a file hold one of them as the game ends.
  std::shared_ptr<Readers> readers_;
  // By path, until made a texture; only the frames' thread changes it.
  std::unordered_map<std::string, std::shared_ptr<Reading>> reading_;
};

}  // namespace kingfall::sdl
