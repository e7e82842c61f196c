#pragma once

#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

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

// A PNG's signature, a header declaring a grey picture of the size, a text of as many bytes as
// asked for padding, as many bytes of data as asked, all nought, and its end, each chunk with its
// check: a decoder reads the header, and allocates for all its pixels, before it finds that there
// is no picture.
inline void craftPicture(const std::filesystem::path& name, std::uint32_t width,
                         std::uint32_t height, int bits, std::size_t data,
                         std::size_t padding = 0) {
  std::ofstream file{name, std::ios::binary};
  const auto highFirst = [&](std::uint32_t value) {
    for (const int shift : {24, 16, 8, 0}) file.put(static_cast<char>(value >> shift & 0xff));
  };
  const auto chunk = [&](const std::string& type, const std::string& bytes) {
    highFirst(static_cast<std::uint32_t>(bytes.size()));
    std::uint32_t check = 0xffffffff;
    for (const char byte : type + bytes) {
      check ^= static_cast<unsigned char>(byte);
      for (int bit = 0; bit < 8; ++bit) check = check >> 1 ^ (check & 1 ? 0xedb88320 : 0);
    }
    file << type << bytes;
    highFirst(~check);
  };
  std::string header;
  for (const std::uint32_t side : {width, height}) {
    for (const int shift : {24, 16, 8, 0}) header += static_cast<char>(side >> shift & 0xff);
  }
  header += static_cast<char>(bits);
  header += std::string(4, '\0');  // grey, and the usual compression, filters and order
  file << "\x89PNG\r\n\x1a\n";
  chunk("IHDR", header);
  if (padding > 0) chunk("tEXt", "Comment" + std::string(padding - 7, 'x'));
  chunk("IDAT", std::string(data, '\0'));
  chunk("IEND", "");
}

}  // namespace kingfall
