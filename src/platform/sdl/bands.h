#pragma once

#include <SDL.h>

#include <array>
#include <vector>

#include "platform/sdl/quad.h"

namespace kingfall::sdl {

// Draws a picture whose every row is one colour, as the skies are, as bands shaded from one texel
// row's colour to the next: what the filter makes of those rows, with no texture to sample at
// every pixel, which is several times dearer for a rasteriser without a graphics card.
class Bands {
 public:
  // The part of an upright quad, with rows, that lies in the box.
  void draw(SDL_Renderer& renderer, const Quad& quad, std::array<Vec2, 2> box, SDL_BlendMode blend);

 private:
  // Kept from one call to the next, so as not to allocate anew for every sky.
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> corners_;
};

}  // namespace kingfall::sdl
