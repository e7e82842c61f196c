#include "platform/sdl/textures.h"

#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <future>
#include <iterator>
#include <utility>

#include "platform/folders.h"

namespace kingfall::sdl {

namespace {

// Few, because each holds on to freed memory in a heap of its own.
constexpr std::size_t decodingThreads = 3;

// The rows that are not wholly clear, with one more either side for the filter to blend into.
Image::Region paintedRegion(const SDL_Surface& surface) {
  const auto clear = [&](std::ptrdiff_t y) {
    const auto* row = static_cast<const Uint8*>(surface.pixels) + y * surface.pitch;
    return std::all_of(row, row + std::ptrdiff_t{4} * surface.w,
                       [](Uint8 byte) { return byte == 0; });
  };
  int top = 0;
  int bottom = surface.h;
  while (top < bottom && clear(top)) ++top;
  while (top < bottom && clear(bottom - 1)) --bottom;
  return {{0, (top - 1.0) / surface.h}, {1, (bottom + 1.0) / surface.h}};
}

}  // namespace

Textures::Textures(SDL_Renderer& renderer, std::filesystem::path assets, const SystemFont& font)
    : renderer_(renderer), assets_(std::move(assets)), font_(font) {
  // Decoding would do this by itself, but not safely from several threads at once.
  IMG_Init(IMG_INIT_PNG);
}

void Textures::setSuffixes(std::vector<std::string> suffixes) {
  if (suffixes == suffixes_) return;
  suffixes_ = std::move(suffixes);
  images_.clear();
}

void Textures::keepOnly(const std::set<std::string>& paths) {
  std::erase_if(images_, [&](const auto& entry) { return !paths.contains(entry.first); });

  std::vector<std::string> missing;
  std::ranges::copy_if(paths, std::back_inserter(missing),
                       [this](const std::string& path) { return !images_.contains(path); });

  std::vector<Pixels> decoded(missing.size());
  std::atomic<std::size_t> next = 0;
  const auto work = [&] {
    for (std::size_t i = next++; i < missing.size(); i = next++) decoded[i] = decode(missing[i]);
  };
  std::array<std::future<void>, decodingThreads> workers;
  for (auto& worker : workers) worker = std::async(std::launch::async, work);
  for (auto& worker : workers) worker.get();

  for (std::size_t i = 0; i < missing.size(); ++i) images_[missing[i]] = upload(decoded[i]);
}

const Texture& Textures::image(const std::string& path) {
  const auto found = images_.find(path);
  if (found != images_.end()) return found->second;
  Pixels pixels = decode(path);
  return images_[path] = upload(pixels);
}

const Texture& Textures::lettering(const std::string& text, int pixelSize) {
  Lettering& entry = letterings_[{text, pixelSize}];
  if (!entry.texture.handle) {
    Pixels pixels = premultiplied(SurfaceHandle{font_.render(text, pixelSize)});
    entry.texture = upload(pixels);
  }
  entry.used = true;
  return entry.texture;
}

Texture Textures::adopt(TextureHandle handle, const SDL_Surface& pixels) {
  return {std::move(handle), Coverage{pixels}, paintedRegion(pixels), ++uploads_};
}

void Textures::sweepLettering() {
  std::erase_if(letterings_, [](const auto& entry) { return !entry.second.used; });
  for (auto& [key, entry] : letterings_) entry.used = false;
}

Textures::Pixels Textures::premultiplied(SurfaceHandle surface) {
  if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
    surface.reset(require(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_RGBA32, 0),
                          "Cannot convert an image"));
  }
  auto* row = static_cast<Uint8*>(surface->pixels);
  for (int y = 0; y < surface->h; ++y, row += surface->pitch) {
    Uint8* pixel = row;
    for (int x = 0; x < surface->w; ++x, pixel += 4) {
      const int alpha = pixel[3];
      if (alpha == SDL_ALPHA_OPAQUE) continue;
      for (int channel = 0; channel < 3; ++channel) {
        pixel[channel] = static_cast<Uint8>((pixel[channel] * alpha + 127) / 255);
      }
    }
  }
  Coverage coverage{*surface};
  const Image::Region painted = paintedRegion(*surface);
  return {std::move(surface), std::move(coverage), painted};
}

Textures::Pixels Textures::decode(const std::string& path) const {
  const std::filesystem::path plain = requireAsset(assets_, path);
  std::filesystem::path file = plain;
  for (const std::string& suffix : suffixes_) {
    auto variant = plain.parent_path() / (plain.stem().string() + suffix);
    variant += plain.extension();
    if (std::filesystem::exists(variant)) {
      file = variant;
      break;
    }
  }
  return premultiplied(
      SurfaceHandle{require(IMG_Load(file.c_str()), "Cannot read " + file.string())});
}

Texture Textures::upload(Pixels& pixels) {
  const SDL_Surface& surface = *pixels.surface;
  TextureHandle texture{require(SDL_CreateTexture(&renderer_, SDL_PIXELFORMAT_RGBA32,
                                                  SDL_TEXTUREACCESS_STATIC, surface.w, surface.h),
                                "Cannot make a texture")};
  SDL_UpdateTexture(texture.get(), nullptr, surface.pixels, surface.pitch);
  SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
  return {std::move(texture), std::move(pixels.coverage), pixels.painted, ++uploads_};
}

}  // namespace kingfall::sdl
