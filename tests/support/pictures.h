#pragma once

#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/sdl/handles.h"

namespace kingfall {

// A picture file, four bytes a pixel in the order red, green, blue, alpha.
inline sdl::SurfaceHandle loadPicture(const std::filesystem::path& file) {
  const sdl::SurfaceHandle image{sdl::require(IMG_Load(file.c_str()), file)};
  return sdl::SurfaceHandle{SDL_ConvertSurfaceFormat(image.get(), SDL_PIXELFORMAT_RGBA32, 0)};
}

// The largest difference between two such pictures, in any colour channel of any pixel; 256 where
// their sizes differ.
inline int worstDifference(const SDL_Surface& a, const SDL_Surface& b) {
  if (a.w != b.w || a.h != b.h) return 256;
  int worst = 0;
  for (int y = 0; y < a.h; ++y) {
    const auto* from =
        static_cast<const Uint8*>(a.pixels) + static_cast<std::ptrdiff_t>(y) * a.pitch;
    const auto* to = static_cast<const Uint8*>(b.pixels) + static_cast<std::ptrdiff_t>(y) * b.pitch;
    for (int at = 0; at < 4 * a.w; ++at) {
      if (at % 4 != 3) worst = std::max(worst, std::abs(from[at] - to[at]));
    }
  }
  return worst;
}

}  // namespace kingfall
