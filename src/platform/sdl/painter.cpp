#include "platform/sdl/painter.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kingfall::sdl {
namespace {

// Pictures may bleed into the letterbox's margins, as far as this about the centre.
constexpr Size bleed{600, 480};

int rounded(double value) {
  return static_cast<int>(std::lround(value));
}

SDL_Rect drawableArea(Size pixels, double scale) {
  const double width = std::min(pixels.width, bleed.width * scale);
  const double height = std::min(pixels.height, bleed.height * scale);
  return {rounded((pixels.width - width) / 2), rounded((pixels.height - height) / 2),
          rounded(width), rounded(height)};
}

bool overlaps(const std::array<Vec2, 4>& quad, const SDL_Rect& area) {
  const auto [left, right] = std::minmax({quad[0].x, quad[1].x, quad[2].x, quad[3].x});
  const auto [top, bottom] = std::minmax({quad[0].y, quad[1].y, quad[2].y, quad[3].y});
  return right > area.x && left < area.x + area.w && bottom > area.y && top < area.y + area.h;
}

SDL_Color premultiplied(Colour colour, double alpha) {
  const auto scaled = [&](int value) { return static_cast<Uint8>(rounded(value * alpha)); };
  return {scaled(colour.red), scaled(colour.green), scaled(colour.blue), scaled(255)};
}

SDL_FPoint point(double x, double y) {
  return {static_cast<float>(x), static_cast<float>(y)};
}

}  // namespace

Painter::Painter(SDL_Renderer& renderer, std::filesystem::path assets, const SystemFont& font)
    : renderer_(renderer),
      textures_(renderer, std::move(assets), font),
      premultipliedBlend_(SDL_ComposeCustomBlendMode(
          SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
          SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD)) {
  // SDL's software renderer, the last resort, knows only its own blend modes.
  if (SDL_SetRenderDrawBlendMode(&renderer_, premultipliedBlend_) != 0) {
    premultipliedBlend_ = SDL_BLENDMODE_BLEND;
  }
  SDL_SetRenderDrawBlendMode(&renderer_, SDL_BLENDMODE_BLEND);
}

void Painter::paint(const Runtime& runtime, Size pixels) {
  const Letterbox letterbox{runtime.screen.content, pixels};
  prepareTextures(runtime, letterbox.scale());

  SDL_RenderSetClipRect(&renderer_, nullptr);
  SDL_SetRenderDrawColor(&renderer_, 0, 0, 0, SDL_ALPHA_OPAQUE);
  SDL_RenderClear(&renderer_);
  clip_ = drawableArea(pixels, letterbox.scale());
  SDL_RenderSetClipRect(&renderer_, &clip_);

  const auto visit = [&](const Shape& shape, const Surroundings& around) {
    if (shape.visible && around.visible) paintShape(shape, around, letterbox);
  };
  runtime.scenes.stage().root.forEachShape(visit);
  runtime.ads.layer().forEachShape(visit);
  textures_.sweepLettering();

  if (const double darkness = 1 - runtime.scenes.brightness(); darkness > 0) {
    SDL_SetRenderDrawColor(&renderer_, 0, 0, 0, premultiplied(black, darkness).a);
    SDL_RenderFillRect(&renderer_, nullptr);
  }
}

// A new scene's pictures are loaded while the screen is black, so that the camera never waits for
// one. Those that start hidden are small and come when first shown.
void Painter::prepareTextures(const Runtime& runtime, double scale) {
  std::vector<std::string> suffixes;
  for (const ImageVariant& variant : runtime.screen.variants) {
    if (scale >= variant.fromScale) suffixes.push_back(variant.suffix);
  }
  textures_.setSuffixes(std::move(suffixes));

  if (std::exchange(preparedVisit_, runtime.scenes.visit()) == runtime.scenes.visit()) return;
  std::set<std::string> paths;
  runtime.scenes.stage().root.forEachShape([&](const Shape& shape, const Surroundings& around) {
    if (shape.kind() == Node::Kind::image && shape.visible && around.visible) {
      paths.insert(static_cast<const Image&>(shape).path);
    }
  });
  textures_.keepOnly(paths);
}

void Painter::paintShape(const Shape& shape, const Surroundings& around,
                         const Letterbox& letterbox) {
  const double alpha = std::min(1.0, shape.alpha * around.alpha);
  if (alpha <= 0) return;

  // Groups move by whole pixels, so that walls stay crisp under a moving camera.
  const Vec2 exact = letterbox.toPixels(around.offset);
  const Vec2 origin{std::round(exact.x), std::round(exact.y)};
  std::array<Vec2, 4> quad = shape.corners();
  for (Vec2& corner : quad) corner = origin + corner * letterbox.scale();
  if (!overlaps(quad, clip_)) return;

  const Texture* texture = nullptr;
  Image::Region region;
  Colour tint = white;
  if (shape.kind() == Node::Kind::image) {
    const auto& image = static_cast<const Image&>(shape);
    texture = &textures_.image(image.path);
    region = image.region();
  } else {
    const auto& text = static_cast<const Text&>(shape);
    const int pixelSize = std::max(1, rounded(text.fontSize() * letterbox.scale()));
    texture = &textures_.lettering(text.content(), pixelSize);
    tint = text.colour;
  }

  const SDL_Color colour = premultiplied(tint, alpha);
  const auto [from, to] = region;
  const std::array<SDL_Vertex, 4> vertices{{
      {point(quad[0].x, quad[0].y), colour, point(from.x, from.y)},
      {point(quad[1].x, quad[1].y), colour, point(to.x, from.y)},
      {point(quad[2].x, quad[2].y), colour, point(to.x, to.y)},
      {point(quad[3].x, quad[3].y), colour, point(from.x, to.y)},
  }};
  constexpr std::array indices{0, 1, 2, 0, 2, 3};
  const bool solid = texture->opaque && alpha == 1;
  SDL_SetTextureBlendMode(texture->handle.get(), solid ? SDL_BLENDMODE_NONE : premultipliedBlend_);
  SDL_RenderGeometry(&renderer_, texture->handle.get(), vertices.data(), vertices.size(),
                     indices.data(), indices.size());
}

}  // namespace kingfall::sdl
