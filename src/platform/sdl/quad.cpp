/*
 * Works out a quad's geometry and colour, and boils it down to a `Look` that can be compared and
 * hashed. Corner 1 lies along the picture's width from corner 0, and corner 3 along its height.
 */
#include "platform/sdl/quad.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace kingfall::sdl {
namespace {

Uint32 packed(SDL_Color colour) {
  return static_cast<Uint32>(colour.r) << 24 | static_cast<Uint32>(colour.g) << 16 |
         static_cast<Uint32>(colour.b) << 8 | colour.a;
}

}  // namespace

bool Quad::upright() const {
  constexpr double tolerance = 1e-6;
  return std::abs(corners[1].y - corners[0].y) < tolerance &&
         std::abs(corners[3].x - corners[0].x) < tolerance;
}

// A region from 0.25 to 0.75 drawn 100 pixels wide gives 200 for the whole width; a mirrored
// region gives the same.
Size drawnSize(const Image::Region& region, const std::array<Vec2, 4>& corners) {
  const auto [from, to] = region;
  return {length(corners[1] - corners[0]) / std::abs(to.x - from.x),
          length(corners[3] - corners[0]) / std::abs(to.y - from.y)};
}

// Region and reach stay out of the hash: looks that differ only there collide, and `==` tells them
// apart.
std::size_t LookHash::operator()(const Look& look) const {
  std::size_t hash = std::hash<std::uint64_t>{}(look.texture) ^ look.colour;
  const auto mix = [&](double value) { hash = hash * 1099511628211U ^ std::hash<double>{}(value); };
  for (const Vec2 corner : look.corners) {
    mix(corner.x);
    mix(corner.y);
  }
  return hash;
}

Look lookOf(const Quad& quad) {
  return {quad.corners, quad.texture->serial, quad.region, packed(quad.colour)};
}

std::array<Vec2, 2> boxOf(const std::array<Vec2, 4>& corners) {
  // Given a list, `std::minmax` returns values, not references that would dangle.
  const auto [left, right] = std::minmax({corners[0].x, corners[1].x, corners[2].x, corners[3].x});
  const auto [top, bottom] = std::minmax({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
  return {Vec2{left, top}, Vec2{right, bottom}};
}

SDL_Color premultiplied(Colour colour, double alpha) {
  // For an alpha of 0.5, 255 scales to 127.5 and rounds to 128.
  const auto scaled = [&](int value) { return static_cast<Uint8>(std::lround(value * alpha)); };
  return {scaled(colour.red), scaled(colour.green), scaled(colour.blue), scaled(255)};
}

}  // namespace kingfall::sdl
