#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/image.h"
#include "platform/sdl/handles.h"
#include "platform/sdl/system_font.h"

namespace kingfall::sdl {

struct Texture {
  TextureHandle handle;
  bool opaque = false;
  Image::Region painted;  // all else is clear
};

// The textures of images, by path, and of text. Their alpha is premultiplied, which is what keeps
// dark fringes off a filtered picture.
class Textures {
 public:
  Textures(SDL_Renderer& renderer, std::filesystem::path assets, const SystemFont& font);

  // The file name suffixes to try, the best first. Changing them drops every image.
  void setSuffixes(std::vector<std::string> suffixes);
  // Frees the images that are not listed and loads, side by side, those that are.
  void keepOnly(const std::set<std::string>& paths);
  const Texture& image(const std::string& path);

  const Texture& lettering(const std::string& text, int pixelSize);
  // Frees the lettering that was not asked for since the last call.
  void sweepLettering();

 private:
  struct Pixels {
    SurfaceHandle surface;
    bool opaque = false;
    Image::Region painted;
  };

  struct Lettering {
    Texture texture;
    bool used = false;
  };

  static Pixels premultiplied(SurfaceHandle surface);
  Pixels decode(const std::string& path) const;
  Texture upload(const Pixels& pixels) const;

  SDL_Renderer& renderer_;
  std::filesystem::path assets_;
  const SystemFont& font_;
  std::vector<std::string> suffixes_;
  std::unordered_map<std::string, Texture> images_;
  std::map<std::pair<std::string, int>, Lettering> letterings_;
};

}  // namespace kingfall::sdl
