/*
 * Cuts the part of a quad that lies in a box into bands at the centres of its texel rows, and has
 * the renderer shade each band between the colours at its two edges. Heights map to fractional
 * rows to find the colours, rows map back to heights to place the cuts, and one geometry call
 * draws the lot. The quad must have at least one row and a height other than zero.
 */
#include "platform/sdl/bands.h"

#include <algorithm>
#include <cmath>

namespace kingfall::sdl {

void Bands::draw(SDL_Renderer& renderer, const Quad& quad, std::array<Vec2, 2> box,
                 SDL_BlendMode blend) {
  const auto [low, high] = box;
  const std::vector<SDL_Color>& rows = quad.texture->rows;
  const auto last = static_cast<double>(rows.size() - 1);
  const double top = quad.corners[0].y;
  const double span = quad.corners[3].y - top;
  const Vec2 regionFrom = quad.region.topLeft;
  const Vec2 regionTo = quad.region.bottomRight;
  const double perPixel = (regionTo.y - regionFrom.y) / span * static_cast<double>(rows.size());
  // The row of texel centres, as a fraction, at a height in pixels; and the height of a row.
  const auto rowAt = [&](double y) {
    // Half a row comes off because a row's centre lies half a texel past its edge: with all of 4
    // rows over 8 pixels, perPixel is 0.5, so height 1 is row 0 and height 3 is row 1.
    return regionFrom.y * static_cast<double>(rows.size()) + (y - top) * perPixel - 0.5;
  };
  const auto heightOf = [&](double row) {
    return top + (row + 0.5 - regionFrom.y * static_cast<double>(rows.size())) / perPixel;
  };
  const auto colourAt = [&](double row) {
    // Beyond the outermost centres the end row's colour holds, unmixed.
    const double at = std::clamp(row, 0.0, last);
    const auto above = static_cast<std::size_t>(at);
    const std::size_t below = std::min(above + 1, rows.size() - 1);
    const double share = at - static_cast<double>(above);
    const auto mixed = [&](Uint8 from, Uint8 to, Uint8 tint) {
      const double value = (from + (to - from) * share) * tint / 255.0;
      return static_cast<Uint8>(std::lround(value));
    };
    const SDL_Color a = rows[above];
    const SDL_Color b = rows[below];
    const SDL_Color tint = quad.colour;
    return SDL_Color{mixed(a.r, b.r, tint.r), mixed(a.g, b.g, tint.g), mixed(a.b, b.b, tint.b),
                     mixed(a.a, b.a, tint.a)};
  };

  std::vector<double> heights{low.y};
  const auto [first, next] = std::minmax({rowAt(low.y), rowAt(high.y)});
  // Strictly inside the box, so that a centre on its edge makes no second cut there: rows -0.5 to
  // 3.5 give cuts 0 to 3.
  const auto firstRow = static_cast<long>(std::max(0.0, std::floor(first) + 1));
  for (auto row = firstRow; static_cast<double>(row) < std::min(next, last + 1); ++row) {
    heights.push_back(heightOf(static_cast<double>(row)));
  }
  heights.push_back(high.y);
  // A region that runs upwards makes perPixel negative, and its cuts come bottom first.
  std::ranges::sort(heights);

  vertices_.clear();
  corners_.clear();
  for (const double y : heights) {
    const SDL_Color colour = colourAt(rowAt(y));
    vertices_.push_back({point({low.x, y}), colour, {}});
    vertices_.push_back({point({high.x, y}), colour, {}});
  }
  for (int band = 0; band + 1 < static_cast<int>(heights.size()); ++band) {
    const int at = 2 * band;
    for (const int corner : {at, at + 1, at + 3, at, at + 3, at + 2}) corners_.push_back(corner);
  }
  SDL_SetRenderDrawBlendMode(&renderer, blend);
  SDL_RenderGeometry(&renderer, nullptr, vertices_.data(), static_cast<int>(vertices_.size()),
                     corners_.data(), static_cast<int>(corners_.size()));
}

}  // namespace kingfall::sdl
