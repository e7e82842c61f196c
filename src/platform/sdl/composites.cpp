/*
 * Flattens a group of upright images into one texture with its corners, and keeps it while the
 * group's layers look the same. A call collects the visible layers and compares their looks with
 * those kept; only on a difference does it choose a texel grid, draw the layers into a target and
 * read the pixels back. Null means that the group cannot be flattened now; a failure is not
 * remembered, so the next call tries again.
 */
#include "platform/sdl/composites.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kingfall::sdl {
namespace {

// Drivers promise no larger texture than this.
constexpr int largestTexture = 4096;

int rounded(double value) {
  return static_cast<int>(std::lround(value));
}

}  // namespace

Composites::Composites(SDL_Renderer& renderer, Textures& textures, DrawLayer drawLayer)
    : renderer_(renderer), textures_(textures), drawLayer_(std::move(drawLayer)) {}

// The result points into made_, and a later call for the same group erases it once the layers look
// different. `scale` serves only to choose each image's texture.
const Composite* Composites::of(const Group& group, double scale) {
  std::vector<Quad> layers;
  bool composable = true;
  group.forEachShape(
      [&](const Shape& shape, const Surroundings& around) {
        const double alpha = std::min(1.0, shape.alpha * around.alpha);
        // Passed over before its kind is looked at, so a hidden shape that is no image does not
        // rule the group out.
        if (!shape.visible || !around.visible || alpha <= 0) return;
        if (shape.kind() != Node::Kind::image) {
          composable = false;
          return;
        }
        const auto& image = static_cast<const Image&>(shape);
        std::array<Vec2, 4> onScreen = shape.corners();
        for (Vec2& corner : onScreen) corner = corner * scale;
        Quad quad{shape.corners(),
                  &textures_.image(image.path, drawnSize(image.region(), onScreen)), image.region(),
                  premultiplied(white, alpha)};
        for (Vec2& corner : quad.corners) corner += around.offset;
        composable = composable && quad.upright();
        layers.push_back(quad);
      },
      Surroundings{.offset = Vec2{} - group.surroundingsWithin({}).offset});
  if (!composable || layers.empty()) return nullptr;

  std::vector<Look> looks;
  looks.reserve(layers.size());
  for (const Quad& layer : layers) looks.push_back(lookOf(layer));
  const auto found = made_.find(&group);
  if (found != made_.end() && found->second.layers == looks) return &found->second;
  // Erased before the new one is tried, so that a failure below leaves no outdated picture behind.
  if (found != made_.end()) made_.erase(found);

  // The texels of the finest layer, in each direction, and the composite's texels lie on them: the
  // finest layer looks exactly as it did, and the others are coarser and change more slowly.
  Vec2 density;
  Vec2 grid;
  std::array<Vec2, 2> extent = boxOf(layers.front().corners);
  for (const Quad& layer : layers) {
    int width = 0;
    int height = 0;
    SDL_QueryTexture(layer.texture->handle.get(), nullptr, nullptr, &width, &height);
    const auto [low, high] = boxOf(layer.corners);
    const Vec2 size = high - low;
    const auto [from, to] = layer.region;
    const Vec2 texels{width * std::abs(to.x - from.x) / size.x,
                      height * std::abs(to.y - from.y) / size.y};
    // Compared before density is raised, so that the grid starts at the layer that sets it: 64
    // texels over 32 units make 2 per unit, and beat 32 over 32. Each direction may follow a
    // different layer.
    if (texels.x > density.x) grid.x = low.x;
    if (texels.y > density.y) grid.y = low.y;
    density = {std::max(density.x, texels.x), std::max(density.y, texels.y)};
    extent = {Vec2{std::min(extent[0].x, low.x), std::min(extent[0].y, low.y)},
              Vec2{std::max(extent[1].x, high.x), std::max(extent[1].y, high.y)}};
  }
  const auto onGrid = [&](double at, double origin, double perUnit, auto round) {
    return origin + round((at - origin) * perUnit) / perUnit;
  };
  // A layer whose edge fell between two texels would come out softened.
  const auto alignedTo = [&](double at, double origin, double perUnit) {
    const double texels = (at - origin) * perUnit;
    return std::abs(texels - std::round(texels)) < 1e-3;
  };
  for (const Quad& layer : layers) {
    for (const Vec2 corner : boxOf(layer.corners)) {
      // With the grid at 10 and 2 texels per unit, a corner at 12.5 is 5 texels along and passes;
      // one at 12.25 is 4.5 along and rules the composite out.
      if (!alignedTo(corner.x, grid.x, density.x) || !alignedTo(corner.y, grid.y, density.y)) {
        return nullptr;
      }
    }
  }
  const auto floor = [](double value) { return std::floor(value); };
  const auto ceil = [](double value) { return std::ceil(value); };
  // Outwards, so that an error within that tolerance cuts off no edge.
  extent = {Vec2{onGrid(extent[0].x, grid.x, density.x, floor),
                 onGrid(extent[0].y, grid.y, density.y, floor)},
            Vec2{onGrid(extent[1].x, grid.x, density.x, ceil),
                 onGrid(extent[1].y, grid.y, density.y, ceil)}};
  const Vec2 size = extent[1] - extent[0];
  const int width = rounded(size.x * density.x);
  const int height = rounded(size.y * density.y);
  if (width < 1 || height < 1 || width > largestTexture || height > largestTexture) return nullptr;

  TextureHandle target{SDL_CreateTexture(&renderer_, SDL_PIXELFORMAT_RGBA32,
                                         SDL_TEXTUREACCESS_TARGET, width, height)};
  const SurfaceHandle pixels{
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32)};
  SDL_Rect clip{};
  SDL_RenderGetClipRect(&renderer_, &clip);
  const bool clipped = SDL_RenderIsClipEnabled(&renderer_);
  // The target is set last, so that a failure here leaves the renderer's target and clip as they
  // were.
  if (!target || !pixels || SDL_SetRenderTarget(&renderer_, target.get()) != 0) return nullptr;
  SDL_RenderSetClipRect(&renderer_, nullptr);
  SDL_SetRenderDrawColor(&renderer_, 0, 0, 0, SDL_ALPHA_TRANSPARENT);
  SDL_RenderClear(&renderer_);
  for (Quad layer : layers) {
    for (Vec2& corner : layer.corners) {
      corner = {(corner.x - extent[0].x) * density.x, (corner.y - extent[0].y) * density.y};
    }
    drawLayer_(layer, boxOf(layer.corners), !layer.solid());
  }
  const bool read = SDL_RenderReadPixels(&renderer_, nullptr, SDL_PIXELFORMAT_RGBA32,
                                         pixels->pixels, pixels->pitch) == 0;
  // Put back before the read is judged, so that both outcomes restore the clip. The target goes
  // back to the default one, so no other may be in use when this is called.
  SDL_SetRenderTarget(&renderer_, nullptr);
  SDL_RenderSetClipRect(&renderer_, clipped ? &clip : nullptr);
  if (!read) return nullptr;

  SDL_SetTextureScaleMode(target.get(), SDL_ScaleModeLinear);
  const Vec2 low = extent[0];
  const Vec2 high = extent[1];
  Composite& made = made_[&group];
  made = {std::move(looks),
          {low, Vec2{high.x, low.y}, high, Vec2{low.x, high.y}},
          textures_.adopt(std::move(target), *pixels)};
  return &made;
}

}  // namespace kingfall::sdl
