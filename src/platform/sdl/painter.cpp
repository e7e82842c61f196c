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

std::array<Vec2, 4> cornersOf(const SDL_Rect& area) {
  const Vec2 origin{static_cast<double>(area.x), static_cast<double>(area.y)};
  const Size size{static_cast<double>(area.w), static_cast<double>(area.h)};
  return {origin, origin + size.point(1, 0), origin + size.point(1, 1), origin + size.point(0, 1)};
}

// Whether the rectangle has all the points inside it.
bool covers(const std::array<Vec2, 4>& rectangle, const std::array<Vec2, 4>& points) {
  const auto within = [&](Vec2 point, Vec2 corner) {
    const Vec2 side = corner - rectangle[0];
    const Vec2 offset = point - rectangle[0];
    const double along = offset.x * side.x + offset.y * side.y;
    return along >= 0 && along <= side.x * side.x + side.y * side.y;
  };
  return std::ranges::all_of(points, [&](Vec2 point) {
    return within(point, rectangle[1]) && within(point, rectangle[3]);
  });
}

SDL_Color premultiplied(Colour colour, double alpha) {
  const auto scaled = [&](int value) { return static_cast<Uint8>(rounded(value * alpha)); };
  return {scaled(colour.red), scaled(colour.green), scaled(colour.blue), scaled(255)};
}

SDL_FPoint point(Vec2 at) {
  return {static_cast<float>(at.x), static_cast<float>(at.y)};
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
    if (shape.visible && around.visible) queue(shape, around, letterbox);
  };
  quads_.clear();
  runtime.scenes.stage().root.forEachShape(visit);
  runtime.ads.layer().forEachShape(visit);
  for (const Quad& quad : quads_) draw(quad);
  textures_.sweepLettering();

  if (const double darkness = 1 - runtime.scenes.brightness(); darkness > 0) {
    SDL_SetRenderDrawColor(&renderer_, 0, 0, 0, premultiplied(black, darkness).a);
    SDL_RenderFillRect(&renderer_, nullptr);
  }
}

// A new scene's pictures are loaded while the screen is black, so that the camera never waits for
// one. Panels and the like come when first shown, since most never are.
void Painter::prepareTextures(const Runtime& runtime, double scale) {
  std::vector<std::string> suffixes;
  for (const ImageVariant& variant : runtime.screen.variants) {
    if (scale >= variant.fromScale) suffixes.push_back(variant.suffix);
  }
  textures_.setSuffixes(std::move(suffixes));

  if (std::exchange(preparedVisit_, runtime.scenes.visit()) == runtime.scenes.visit()) return;
  std::set<std::string> paths = runtime.scenes.stage().expectedImages;
  runtime.scenes.stage().root.forEachShape([&](const Shape& shape, const Surroundings& around) {
    if (shape.kind() == Node::Kind::image && shape.visible && around.visible) {
      paths.insert(static_cast<const Image&>(shape).path);
    }
  });
  textures_.keepOnly(paths);
}

void Painter::queue(const Shape& shape, const Surroundings& around, const Letterbox& letterbox) {
  const double alpha = std::min(1.0, shape.alpha * around.alpha);
  if (alpha <= 0) return;

  // Groups move by whole pixels, so that walls stay crisp under a moving camera.
  const Vec2 exact = letterbox.toPixels(around.offset);
  const Vec2 origin{std::round(exact.x), std::round(exact.y)};
  Quad quad{shape.corners()};
  for (Vec2& corner : quad.corners) corner = origin + corner * letterbox.scale();
  if (!overlaps(quad.corners, clip_)) return;

  if (shape.kind() == Node::Kind::image) {
    const auto& image = static_cast<const Image&>(shape);
    quad.texture = &textures_.image(image.path);
    quad.region = image.region();
    quad.colour = premultiplied(white, alpha);
  } else {
    const auto& text = static_cast<const Text&>(shape);
    const int pixelSize = std::max(1, rounded(text.fontSize() * letterbox.scale()));
    if (text.outline == Outline::none) {
      quad.texture = &textures_.lettering(text.content(), pixelSize);
      quad.colour = premultiplied(text.colour, alpha);
    } else {
      const auto& lettering = textures_.outlinedLettering(text.content(), pixelSize, text.colour);
      quad.texture = &lettering.texture;
      quad.colour = premultiplied(white, alpha);
      quad.corners = lettering.spread(quad.corners);
    }
  }

  // Without a graphics card every pixel counts, so what is wholly hidden is dropped: a sky behind
  // another, or a brick's inner layer.
  if (quad.solid()) {
    if (covers(quad.corners, cornersOf(clip_))) quads_.clear();
    if (!quads_.empty() && covers(quad.corners, quads_.back().corners)) quads_.pop_back();
  }
  quads_.push_back(quad);
}

void Painter::draw(const Quad& quad) {
  // Only the part of the picture that has any paint on it.
  const Image::Region& painted = quad.texture->painted;
  const auto [from, to] = quad.region;
  const Vec2 low{std::max(from.x, painted.topLeft.x), std::max(from.y, painted.topLeft.y)};
  const Vec2 high{std::min(to.x, painted.bottomRight.x), std::min(to.y, painted.bottomRight.y)};
  if (low.x >= high.x || low.y >= high.y) return;

  const Vec2 across = (quad.corners[1] - quad.corners[0]) * (1 / (to.x - from.x));
  const Vec2 down = (quad.corners[3] - quad.corners[0]) * (1 / (to.y - from.y));
  const Vec2 origin = quad.corners[0] - across * from.x - down * from.y;
  const auto vertex = [&](double u, double v) {
    return SDL_Vertex{point(origin + across * u + down * v), quad.colour, point({u, v})};
  };
  const std::array vertices{vertex(low.x, low.y), vertex(high.x, low.y), vertex(high.x, high.y),
                            vertex(low.x, high.y)};
  constexpr std::array indices{0, 1, 2, 0, 2, 3};

  SDL_Texture* texture = quad.texture->handle.get();
  SDL_SetTextureBlendMode(texture, quad.solid() ? SDL_BLENDMODE_NONE : premultipliedBlend_);
  SDL_RenderGeometry(&renderer_, texture, vertices.data(), vertices.size(), indices.data(),
                     indices.size());
}

}  // namespace kingfall::sdl
