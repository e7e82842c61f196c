#pragma once

#include <SDL.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/core/image.h"
#include "platform/sdl/textures.h"

namespace kingfall::sdl {

// A shape as it lands on the screen.
struct Quad {
  std::array<Vec2, 4> corners;
  const Texture* texture = nullptr;
  Image::Region region;
  SDL_Color colour{};

  bool solid() const { return texture->opaque() && colour.a == SDL_ALPHA_OPAQUE; }
  bool upright() const;
};

// What makes one frame look different from another.
struct Look {
  std::array<Vec2, 4> corners;
  std::uint64_t texture = 0;
  Image::Region region;
  Uint32 colour = 0;
  std::array<Vec2, 2> reach{};  // the box that its painted texels may colour, in pixels

  bool operator==(const Look&) const = default;
};
struct LookHash {
  std::size_t operator()(const Look& look) const;
};

// How a quad looks, but for its reach.
Look lookOf(const Quad& quad);

// How many pixels the whole of a picture covers, each way, where its region is drawn on the
// corners.
Size drawnSize(const Image::Region& region, const std::array<Vec2, 4>& corners);

// The box around the corners: its top left and bottom right.
std::array<Vec2, 2> boxOf(const std::array<Vec2, 4>& corners);

inline SDL_FPoint point(Vec2 at) {
  return {static_cast<float>(at.x), static_cast<float>(at.y)};
}

// A colour at a strength, with its alpha premultiplied, as the textures' is.
SDL_Color premultiplied(Colour colour, double alpha);

}  // namespace kingfall::sdl
