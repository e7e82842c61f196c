/*
 * Sorts a picture's texels into square blocks once, so that asking about a rectangle costs a few
 * lookups. The constructor flags blocks holding any texel that is not opaque, or not clear, and
 * turns the flags into running sums. A query widens its rectangle to whole blocks and counts the
 * flagged ones from those sums.
 */
#include "platform/sdl/coverage.h"

#include <algorithm>
#include <cmath>

namespace kingfall::sdl {
namespace {

constexpr int block = 8;

}  // namespace

// The division rounds up: 20 texels make 3 columns, the last covering 4 texels.
Coverage::Coverage(const SDL_Surface& surface)
    : width_(surface.w),
      height_(surface.h),
      columns_((surface.w + block - 1) / block),
      rows_((surface.h + block - 1) / block) {
  std::vector<char> notOpaque(static_cast<std::size_t>(columns_) * rows_);
  std::vector<char> notClear(notOpaque.size());
  const auto* row = static_cast<const Uint8*>(surface.pixels);
  for (int y = 0; y < height_; ++y, row += surface.pitch) {
    for (int x = 0; x < width_; ++x) {
      const Uint8* pixel = row + std::ptrdiff_t{4} * x;
      const std::size_t at = static_cast<std::size_t>(y / block) * columns_ + x / block;
      notOpaque[at] |= pixel[3] != SDL_ALPHA_OPAQUE;
      // A premultiplied texel with zero alpha can still add colour, so clear needs all four bytes
      // zero.
      notClear[at] |= (pixel[0] | pixel[1] | pixel[2] | pixel[3]) != 0;
    }
  }
  opaque_ = std::ranges::none_of(notOpaque, [](char flag) { return flag != 0; });
  // The sums stay empty, so of() must test opaque_ before it reads them.
  if (opaque_) return;

  const auto sum = [&](const std::vector<char>& flags, std::vector<int>& sums) {
    const int stride = columns_ + 1;
    sums.assign(static_cast<std::size_t>(stride) * (rows_ + 1), 0);
    for (int y = 0; y < rows_; ++y) {
      for (int x = 0; x < columns_; ++x) {
        sums[(y + 1) * stride + x + 1] = flags[static_cast<std::size_t>(y) * columns_ + x] +
                                         sums[y * stride + x + 1] + sums[(y + 1) * stride + x] -
                                         sums[y * stride + x];
      }
    }
  };
  sum(notOpaque, notOpaque_);
  sum(notClear, notClear_);
}

Coverage::Kind Coverage::of(Vec2 from, Vec2 to) const {
  if (opaque_) return Kind::opaque;
  // One texel more on every side, for the filter.
  const double left = std::min(from.x, to.x) * width_;
  const double right = std::max(from.x, to.x) * width_;
  const double top = std::min(from.y, to.y) * height_;
  const double bottom = std::max(from.y, to.y) * height_;
  const auto blockOf = [](double texel, int blocks, auto round) {
    return std::clamp(static_cast<int>(round(texel / block)), 0, blocks);
  };
  const auto floor = [](double value) { return std::floor(value); };
  const auto ceil = [](double value) { return std::ceil(value); };
  // At width 64, x from 0.5 to 0.75 is texels 32 to 48, widened to 31 and 49: blocks 3 to 6, with
  // x1 at 7.
  const int x0 = blockOf(left - 1, columns_, floor);
  const int y0 = blockOf(top - 1, rows_, floor);
  const int x1 = std::max(x0 + 1, blockOf(right + 1, columns_, ceil));
  const int y1 = std::max(y0 + 1, blockOf(bottom + 1, rows_, ceil));
  // A default-made object has no blocks and stops here, before its empty sums are indexed.
  if (x0 >= columns_ || y0 >= rows_) return Kind::mixed;
  if (count(notClear_, x0, y0, x1, y1) == 0) return Kind::clear;
  if (count(notOpaque_, x0, y0, x1, y1) == 0) return Kind::opaque;
  return Kind::mixed;
}

int Coverage::count(const std::vector<int>& sums, int x0, int y0, int x1, int y1) const {
  const int stride = columns_ + 1;
  // The part above and to the left is subtracted twice, so it is added back once.
  return sums[y1 * stride + x1] - sums[y0 * stride + x1] - sums[y1 * stride + x0] +
         sums[y0 * stride + x0];
}

}  // namespace kingfall::sdl
