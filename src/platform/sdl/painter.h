#pragma once

#include <filesystem>

#include "platform/runtime.h"
#include "platform/sdl/textures.h"

namespace kingfall::sdl {

// Draws the runtime's display list with a renderer.
class Painter {
 public:
  Painter(SDL_Renderer& renderer, std::filesystem::path assets, const SystemFont& font);

  void paint(const Runtime& runtime, Size pixels);

 private:
  void prepareTextures(const Runtime& runtime, double scale);
  void paintShape(const Shape& shape, const Surroundings& around, const Letterbox& letterbox);

  SDL_Renderer& renderer_;
  Textures textures_;
  SDL_BlendMode premultipliedBlend_;
  SDL_Rect clip_{};
  int preparedVisit_ = 0;
};

}  // namespace kingfall::sdl
