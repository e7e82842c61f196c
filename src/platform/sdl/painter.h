#pragma once

#include <array>
#include <filesystem>
#include <vector>

#include "platform/runtime.h"
#include "platform/sdl/textures.h"

namespace kingfall::sdl {

// Draws the runtime's display list with a renderer.
class Painter {
 public:
  Painter(SDL_Renderer& renderer, std::filesystem::path assets, const SystemFont& font);

  void paint(const Runtime& runtime, Size pixels);

 private:
  // A shape as it lands on the screen.
  struct Quad {
    std::array<Vec2, 4> corners;
    const Texture* texture = nullptr;
    Image::Region region;
    SDL_Color colour{};

    bool solid() const { return texture->opaque && colour.a == SDL_ALPHA_OPAQUE; }
  };

  void prepareTextures(const Runtime& runtime, double scale);
  void queue(const Shape& shape, const Surroundings& around, const Letterbox& letterbox);
  void draw(const Quad& quad);

  SDL_Renderer& renderer_;
  Textures textures_;
  SDL_BlendMode premultipliedBlend_;
  SDL_Rect clip_{};
  std::vector<Quad> quads_;
  int preparedVisit_ = 0;
};

}  // namespace kingfall::sdl
