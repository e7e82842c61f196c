#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/image.h"
#include "platform/sdl/coverage.h"
#include "platform/sdl/handles.h"
#include "platform/sdl/system_font.h"

namespace kingfall::sdl {

struct Texture {
  TextureHandle handle;
  Coverage coverage;
  Image::Region painted;  // all else is clear
  // Tells apart every texture made, as an address that may be reused cannot.
  std::uint64_t serial = 0;

  bool opaque() const { return coverage.opaque(); }
};

// The textures of images, by path, and of text. Their alpha is premultiplied, which is what keeps
// dark fringes off a filtered picture.
class Textures {
 public:
  Textures(SDL_Renderer& renderer, std::filesystem::path assets, const SystemFont& font);

  // The file name suffixes to try, the best first. Changing them drops every image.
  void setSuffixes(std::vector<std::string> suffixes);
  const std::vector<std::string>& suffixes() const { return suffixes_; }
  // Frees the images that are not listed and loads, side by side, those that are.
  void keepOnly(const std::set<std::string>& paths);
  const Texture& image(const std::string& path);

  const Texture& lettering(const std::string& text, int pixelSize);
  // A texture made elsewhere, with its pixels as premultiplied RGBA.
  Texture adopt(TextureHandle handle, const SDL_Surface& pixels);
  // Frees the lettering that was not asked for since the last call.
  void sweepLettering();

 private:
  struct Pixels {
    SurfaceHandle surface;
    Coverage coverage;
    Image::Region painted;
  };

  struct Lettering {
    Texture texture;
    bool used = false;
  };

  static Pixels premultiplied(SurfaceHandle surface);
  Pixels decode(const std::string& path) const;
  Texture upload(Pixels& pixels);

  SDL_Renderer& renderer_;
  std::filesystem::path assets_;
  const SystemFont& font_;
  std::vector<std::string> suffixes_;
  std::unordered_map<std::string, Texture> images_;
  std::map<std::pair<std::string, int>, Lettering> letterings_;
  std::uint64_t uploads_ = 0;
};

}  // namespace kingfall::sdl
