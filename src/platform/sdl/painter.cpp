#include "platform/sdl/painter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <iterator>
#include <tuple>

#include "platform/sdl/changes.h"

namespace kingfall::sdl {
namespace {

// Pictures may bleed into the letterbox's margins, as far as this about the centre.
constexpr Size bleed{600, 480};
// Drivers promise no larger texture than this.
constexpr int largestTexture = 4096;

int rounded(double value) {
  return static_cast<int>(std::lround(value));
}

SDL_Rect drawableArea(Size pixels, double scale) {
  const double width = std::min(pixels.width, bleed.width * scale);
  const double height = std::min(pixels.height, bleed.height * scale);
  return {rounded((pixels.width - width) / 2), rounded((pixels.height - height) / 2),
          rounded(width), rounded(height)};
}

// The box around the corners: its top left and bottom right.
std::array<Vec2, 2> boxOf(const std::array<Vec2, 4>& corners) {
  const auto [left, right] = std::minmax({corners[0].x, corners[1].x, corners[2].x, corners[3].x});
  const auto [top, bottom] = std::minmax({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
  return {Vec2{left, top}, Vec2{right, bottom}};
}

bool overlaps(const std::array<Vec2, 4>& quad, const SDL_Rect& area) {
  const auto [low, high] = boxOf(quad);
  return high.x > area.x && low.x < area.x + area.w && high.y > area.y && low.y < area.y + area.h;
}

SDL_Color premultiplied(Colour colour, double alpha) {
  const auto scaled = [&](int value) { return static_cast<Uint8>(rounded(value * alpha)); };
  return {scaled(colour.red), scaled(colour.green), scaled(colour.blue), scaled(255)};
}

Uint32 packed(SDL_Color colour) {
  return static_cast<Uint32>(colour.r) << 24 | static_cast<Uint32>(colour.g) << 16 |
         static_cast<Uint32>(colour.b) << 8 | colour.a;
}

SDL_FPoint point(Vec2 at) {
  return {static_cast<float>(at.x), static_cast<float>(at.y)};
}

// SDL refuses a whole shape for one coordinate a hair outside the texture.
SDL_FPoint texel(Vec2 at) {
  return point({std::clamp(at.x, 0.0, 1.0), std::clamp(at.y, 0.0, 1.0)});
}

// Stacks, from the first on, the runs of cells of a kind that lie one under another over the same
// columns into rectangles. A run of cells is a thin strip, and each of its triangles then covers
// every block of pixels that the rasteriser fills only in part; a rectangle leaves fewer of those.
// The runs come out sorted by kind, so that each kind goes in one batch.
template <typename Run, typename Area, typename Kind>
void stackRows(std::vector<Run>& runs, std::size_t first, Area area, Kind kind) {
  const auto begin = runs.begin() + static_cast<std::ptrdiff_t>(first);
  std::sort(begin, runs.end(), [&](const Run& a, const Run& b) {
    const SDL_Rect& p = area(a);
    const SDL_Rect& q = area(b);
    return std::tuple{kind(a), p.x, p.w, p.y} < std::tuple{kind(b), q.x, q.w, q.y};
  });
  auto stacked = begin;
  for (auto run = begin; run != runs.end(); ++run) {
    if (stacked != begin) {
      SDL_Rect& above = area(*std::prev(stacked));
      const SDL_Rect& below = area(*run);
      if (kind(*std::prev(stacked)) == kind(*run) && above.x == below.x && above.w == below.w &&
          above.y + above.h == below.y) {
        above.h += below.h;
        continue;
      }
    }
    *stacked++ = *run;
  }
  runs.erase(stacked, runs.end());
}

// Cells of about eight content units, so that a brick covers a few of them whole.
int cellFor(double scale) {
  return std::max(8, 1 << rounded(std::log2(8 * scale)));
}

}  // namespace

bool Painter::Quad::upright() const {
  constexpr double tolerance = 1e-6;
  return std::abs(corners[1].y - corners[0].y) < tolerance &&
         std::abs(corners[3].x - corners[0].x) < tolerance;
}

Painter::Painter(SDL_Renderer& renderer, std::filesystem::path assets, const SystemFont& font,
                 Console console)
    : renderer_(renderer),
      textures_(renderer, std::move(assets), font, std::move(console)),
      premultipliedBlend_(SDL_ComposeCustomBlendMode(
          SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
          SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD)) {
  // SDL's software renderer, the last resort, knows only its own blend modes.
  if (SDL_SetRenderDrawBlendMode(&renderer_, premultipliedBlend_) != 0) {
    premultipliedBlend_ = SDL_BLENDMODE_BLEND;
  }
  SDL_SetRenderDrawBlendMode(&renderer_, SDL_BLENDMODE_BLEND);
}

bool Painter::paint(const Runtime& runtime, Size pixels) {
  const Letterbox letterbox{runtime.screen.content, pixels};
  prepareTextures(runtime, letterbox.scale());
  clip_ = drawableArea(pixels, letterbox.scale());
  cell_ = cellFor(letterbox.scale());

  quads_.clear();
  queue(runtime.scenes.stage().root, letterbox);
  queue(runtime.ads.layer(), letterbox);
  textures_.sweepLettering();

  const Uint8 darkness = premultiplied(black, 1 - runtime.scenes.brightness()).a;
  Frame frame = frameOf(pixels, darkness);
  if (drawn_ == frame) return false;
  // A fade darkens what stays in the buffer, so the frames before and after it are drawn whole.
  const bool whole = layered_ || !kept_ || !drawn_ || drawn_->pixels != pixels ||
                     drawn_->darkness > 0 || darkness > 0;
  markChanges(frame, whole);
  drawn_ = std::move(frame);

  cull();
  SDL_SetRenderDrawColor(&renderer_, 0, 0, 0, SDL_ALPHA_OPAQUE);
  if (whole) {
    SDL_RenderSetClipRect(&renderer_, nullptr);
    SDL_RenderClear(&renderer_);
  } else {
    clearUncovered();
  }
  // A frame drawn and not yet shown goes to the window with this one, whole.
  const bool shownWhole = whole || !drawnAreas_.empty();
  drawnAreas_ = shownWhole
                    ? std::vector<SDL_Rect>{{0, 0, rounded(pixels.width), rounded(pixels.height)}}
                    : changedAreas_;
  SDL_RenderSetClipRect(&renderer_, &clip_);

  for (const Piece& piece : pieces_) {
    const Quad& quad = quads_[piece.quad];
    if (piece.cells.w > 0 || whole) {
      draw(quad, piece);
      continue;
    }
    // A shape drawn whole is kept to the cells that are drawn again.
    const auto [low, high] = boxOf(quad.corners);
    for (const SDL_Rect& area : changedAreas_) {
      if (high.x > area.x && low.x < area.x + area.w && high.y > area.y &&
          low.y < area.y + area.h) {
        SDL_RenderSetClipRect(&renderer_, &area);
        draw(quad, piece);
      }
    }
    SDL_RenderSetClipRect(&renderer_, &clip_);
  }

  if (darkness > 0) {
    SDL_SetRenderDrawBlendMode(&renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(&renderer_, 0, 0, 0, darkness);
    SDL_RenderFillRect(&renderer_, nullptr);
  }
  return true;
}

std::size_t Painter::LookHash::operator()(const Look& look) const {
  std::size_t hash = std::hash<std::uint64_t>{}(look.texture) ^ look.colour;
  const auto mix = [&](double value) { hash = hash * 1099511628211U ^ std::hash<double>{}(value); };
  for (const Vec2 corner : look.corners) {
    mix(corner.x);
    mix(corner.y);
  }
  return hash;
}

// Finds the cells of the drawable area in which this frame differs from the last one drawn, and
// gathers them into rectangles.
void Painter::markChanges(const Frame& frame, bool whole) {
  const int columns = cellColumns();
  const int rows = cellRows();
  changed_.assign(static_cast<std::size_t>(columns) * rows, whole ? 1 : 0);
  changedAreas_.clear();
  if (whole) {
    changedAreas_.push_back(clip_);
    return;
  }
  const Changes changes = changesBetween<Look, LookHash>(drawn_->looks, frame.looks);
  for (const std::size_t gone : changes.gone) mark(drawn_->looks[gone].reach);
  for (const std::size_t come : changes.come) mark(frame.looks[come].reach);

  for (int row = 0; row < rows; ++row) {
    const auto changed = [&](int column) {
      return changed_[static_cast<std::size_t>(row) * columns + column] != 0;
    };
    for (int column = 0; column < columns; ++column) {
      if (!changed(column)) continue;
      const int first = column;
      while (column + 1 < columns && changed(column + 1)) ++column;
      const int x = clip_.x + first * cell_;
      const int y = clip_.y + row * cell_;
      changedAreas_.push_back({x, y,
                               std::min(x + (column - first + 1) * cell_, clip_.x + clip_.w) - x,
                               std::min(y + cell_, clip_.y + clip_.h) - y});
    }
  }
  stackRows(
      changedAreas_, 0, [](auto& area) -> auto& { return area; },
      [](const SDL_Rect&) { return 0; });
}

// Clears to black what changed and what no opaque picture covers whole, as what the last frame
// left there would show through.
void Painter::clearUncovered() {
  const int columns = cellColumns();
  uncovered_.clear();
  for (std::size_t cell = 0; cell < changed_.size(); ++cell) {
    if (!changed_[cell] || covered_[cell]) continue;
    const int column = static_cast<int>(cell % columns);
    const int row = static_cast<int>(cell / columns);
    const SDL_Rect area{clip_.x + column * cell_, clip_.y + row * cell_, cell_, cell_};
    SDL_Rect inside{};
    if (SDL_IntersectRect(&area, &clip_, &inside)) uncovered_.push_back(inside);
  }
  if (uncovered_.empty()) return;
  SDL_RenderSetClipRect(&renderer_, &clip_);
  SDL_SetRenderDrawBlendMode(&renderer_, SDL_BLENDMODE_NONE);
  SDL_RenderFillRects(&renderer_, uncovered_.data(), static_cast<int>(uncovered_.size()));
}

// Marks the cells that a box reaches into.
void Painter::mark(const std::array<Vec2, 2>& box) {
  const auto [low, high] = box;
  if (low.x >= high.x || low.y >= high.y || high.x <= clip_.x || low.x >= clip_.x + clip_.w ||
      high.y <= clip_.y || low.y >= clip_.y + clip_.h) {
    return;
  }
  const int columns = cellColumns();
  const int rows = cellRows();
  const auto cellOf = [&](double pixel, int origin, int cells) {
    return std::clamp(static_cast<int>(std::floor((pixel - origin) / cell_)), 0, cells - 1);
  };
  const int left = cellOf(std::floor(low.x), clip_.x, columns);
  const int right = cellOf(std::ceil(high.x) - 1, clip_.x, columns);
  const int top = cellOf(std::floor(low.y), clip_.y, rows);
  const int bottom = cellOf(std::ceil(high.y) - 1, clip_.y, rows);
  for (int row = top; row <= bottom; ++row) {
    std::fill_n(changed_.begin() + static_cast<std::ptrdiff_t>(row) * columns + left,
                right - left + 1, 1);
  }
}

// A new scene's pictures are loaded while the screen is black, so that the camera never waits for
// one. Panels and the like come when first shown, since most never are.
void Painter::prepareTextures(const Runtime& runtime, double scale) {
  std::vector<std::string> suffixes;
  for (const ImageVariant& variant : runtime.screen.variants) {
    if (scale >= variant.fromScale) suffixes.push_back(variant.suffix);
  }
  if (suffixes != textures_.suffixes()) composites_.clear();
  textures_.setSuffixes(std::move(suffixes));

  if (std::exchange(preparedVisit_, runtime.scenes.visit()) == runtime.scenes.visit()) return;
  composites_.clear();
  std::set<std::string> paths = runtime.scenes.stage().expectedImages;
  runtime.scenes.stage().root.forEachShape([&](const Shape& shape, const Surroundings& around) {
    if (shape.kind() == Node::Kind::image && shape.visible && around.visible) {
      paths.insert(static_cast<const Image&>(shape).path);
    }
  });
  textures_.keepOnly(paths);
}

void Painter::queue(const Group& root, const Letterbox& letterbox) {
  root.forEachShapeEntering(
      [&](const Group& group, const Surroundings& around) {
        if (layered_ || group.arrangement == Group::Arrangement::changing) return true;
        return !queueComposite(group, around, letterbox);
      },
      [&](const Shape& shape, const Surroundings& around) {
        if (shape.visible && around.visible) queue(shape, around, letterbox);
      });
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
  quads_.push_back(quad);
}

// Returns false if the group cannot be composed, and is to be drawn layer by layer.
bool Painter::queueComposite(const Group& group, const Surroundings& around,
                             const Letterbox& letterbox) {
  const Surroundings within = group.surroundingsWithin(around);
  if (!within.visible) return true;
  const Composite* made = composite(group);
  if (!made) return false;

  const double alpha = std::min(1.0, around.alpha);
  if (alpha <= 0) return true;
  const Vec2 exact = letterbox.toPixels(within.offset);
  const Vec2 origin{std::round(exact.x), std::round(exact.y)};
  Quad quad{made->corners};
  for (Vec2& corner : quad.corners) corner = origin + corner * letterbox.scale();
  if (!overlaps(quad.corners, clip_)) return true;
  quad.texture = &made->texture;
  quad.colour = premultiplied(white, alpha);
  quads_.push_back(quad);
  return true;
}

// The group's layers drawn into one texture, made again whenever one of them changes.
const Painter::Composite* Painter::composite(const Group& group) {
  std::vector<Quad> layers;
  bool composable = true;
  group.forEachShape(
      [&](const Shape& shape, const Surroundings& around) {
        const double alpha = std::min(1.0, shape.alpha * around.alpha);
        if (!shape.visible || !around.visible || alpha <= 0) return;
        if (shape.kind() != Node::Kind::image) {
          composable = false;
          return;
        }
        const auto& image = static_cast<const Image&>(shape);
        Quad quad{shape.corners(), &textures_.image(image.path), image.region(),
                  premultiplied(white, alpha)};
        for (Vec2& corner : quad.corners) corner += around.offset;
        composable = composable && quad.upright();
        layers.push_back(quad);
      },
      Surroundings{.offset = Vec2{} - group.surroundingsWithin({}).offset});
  if (!composable || layers.empty()) return nullptr;

  std::vector<Look> looks;
  looks.reserve(layers.size());
  for (const Quad& layer : layers) {
    looks.push_back({layer.corners, layer.texture->serial, layer.region, packed(layer.colour)});
  }
  const auto found = composites_.find(&group);
  if (found != composites_.end() && found->second.layers == looks) return &found->second;
  if (found != composites_.end()) composites_.erase(found);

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
      if (!alignedTo(corner.x, grid.x, density.x) || !alignedTo(corner.y, grid.y, density.y)) {
        return nullptr;
      }
    }
  }
  const auto floor = [](double value) { return std::floor(value); };
  const auto ceil = [](double value) { return std::ceil(value); };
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
  if (!target || !pixels || SDL_SetRenderTarget(&renderer_, target.get()) != 0) return nullptr;
  SDL_RenderSetClipRect(&renderer_, nullptr);
  SDL_SetRenderDrawColor(&renderer_, 0, 0, 0, SDL_ALPHA_TRANSPARENT);
  SDL_RenderClear(&renderer_);
  for (Quad layer : layers) {
    for (Vec2& corner : layer.corners) {
      corner = {(corner.x - extent[0].x) * density.x, (corner.y - extent[0].y) * density.y};
    }
    draw(layer, boxOf(layer.corners), !layer.solid());
  }
  const bool read = SDL_RenderReadPixels(&renderer_, nullptr, SDL_PIXELFORMAT_RGBA32,
                                         pixels->pixels, pixels->pitch) == 0;
  SDL_SetRenderTarget(&renderer_, nullptr);
  SDL_RenderSetClipRect(&renderer_, &clip_);
  if (!read) return nullptr;

  SDL_SetTextureScaleMode(target.get(), SDL_ScaleModeLinear);
  const Vec2 low = extent[0];
  const Vec2 high = extent[1];
  Composite& made = composites_[&group];
  made = {std::move(looks),
          {low, Vec2{high.x, low.y}, high, Vec2{low.x, high.y}},
          textures_.adopt(std::move(target), *pixels)};
  return &made;
}

// The part of a quad's picture that has any paint on it, in the texture and on the screen.
std::optional<Painter::PaintedPart> Painter::paintedPart(const Quad& quad) {
  const Image::Region& painted = quad.texture->painted;
  const auto [from, to] = quad.region;
  const Vec2 low{std::max(from.x, painted.topLeft.x), std::max(from.y, painted.topLeft.y)};
  const Vec2 high{std::min(to.x, painted.bottomRight.x), std::min(to.y, painted.bottomRight.y)};
  if (low.x >= high.x || low.y >= high.y) return std::nullopt;
  const Vec2 across = (quad.corners[1] - quad.corners[0]) * (1 / (to.x - from.x));
  const Vec2 down = (quad.corners[3] - quad.corners[0]) * (1 / (to.y - from.y));
  const Vec2 origin = quad.corners[0] - across * from.x - down * from.y;
  PaintedPart part{{low, Vec2{high.x, low.y}, high, Vec2{low.x, high.y}}, {}};
  for (std::size_t corner = 0; corner < part.texels.size(); ++corner) {
    const Vec2 texel = part.texels[corner];
    part.corners[corner] = origin + across * texel.x + down * texel.y;
  }
  return part;
}

// The box that the painted part of a quad's picture covers on the screen.
std::array<Vec2, 2> Painter::reachOf(const Quad& quad) {
  const auto part = paintedPart(quad);
  return part ? boxOf(part->corners) : std::array<Vec2, 2>{};
}

Painter::Frame Painter::frameOf(Size pixels, Uint8 darkness) const {
  Frame frame{pixels, darkness, {}};
  frame.looks.reserve(quads_.size());
  for (const Quad& quad : quads_) {
    frame.looks.push_back(
        {quad.corners, quad.texture->serial, quad.region, packed(quad.colour), reachOf(quad)});
  }
  return frame;
}

// Decides, from the front to the back, what of each quad is to be drawn: nothing where an opaque
// picture in front already covers a cell of the screen or where the picture is clear, without
// blending where it is opaque, and blended elsewhere.
void Painter::cull() {
  pieces_.clear();
  if (layered_) {
    for (std::size_t index = 0; index < quads_.size(); ++index)
      pieces_.push_back({index, {}, true});
    return;
  }
  const int columns = cellColumns();
  const int rows = cellRows();
  // What did not change is on the screen already, as good as covered.
  covered_.resize(changed_.size());
  std::ranges::transform(changed_, covered_.begin(), [](char changed) -> char { return !changed; });
  const auto covered = [&](int column, int row) -> char& {
    return covered_[static_cast<std::size_t>(row) * columns + column];
  };
  const auto cellAt = [&](double pixel, int origin, int cells) {
    return std::clamp(static_cast<int>(std::floor((pixel - origin) / cell_)), 0, cells);
  };

  for (std::size_t index = quads_.size(); index-- > 0;) {
    const Quad& quad = quads_[index];
    const auto [low, high] = boxOf(quad.corners);
    // A box that ends on a cell's edge takes none of the next, for all the rounding in its corners.
    constexpr double slack = 1e-6;
    const int left = cellAt(low.x + slack, clip_.x, columns);
    const int right = cellAt(std::ceil(high.x - slack) - 1, clip_.x, columns - 1) + 1;
    const int top = cellAt(low.y + slack, clip_.y, rows);
    const int bottom = cellAt(std::ceil(high.y - slack) - 1, clip_.y, rows - 1) + 1;

    if (!quad.upright()) {
      bool seen = false;
      for (int row = top; row < bottom && !seen; ++row) {
        for (int column = left; column < right && !seen; ++column) seen = !covered(column, row);
      }
      if (seen) pieces_.push_back({index, {}, !quad.solid()});
      continue;
    }

    const std::size_t firstPiece = pieces_.size();
    const Vec2 from = quad.corners[0];
    const Vec2 span{quad.corners[1].x - from.x, quad.corners[3].y - from.y};
    const Vec2 regionFrom = quad.region.topLeft;
    const Vec2 regionTo = quad.region.bottomRight;
    const auto textureAt = [&](Vec2 pixel) {
      return Vec2{regionFrom.x + (pixel.x - from.x) / span.x * (regionTo.x - regionFrom.x),
                  regionFrom.y + (pixel.y - from.y) / span.y * (regionTo.y - regionFrom.y)};
    };
    const bool canCover = quad.colour.a == SDL_ALPHA_OPAQUE;
    for (int row = top; row < bottom; ++row) {
      const int cellTop = clip_.y + row * cell_;
      const int cellBottom = std::min(cellTop + cell_, clip_.y + clip_.h);
      const double pieceTop = std::max(low.y, static_cast<double>(cellTop));
      const double pieceBottom = std::min(high.y, static_cast<double>(cellBottom));
      int runStart = -1;
      bool runBlended = false;
      const auto endRun = [&](int column) {
        if (runStart < 0) return;
        const int x = clip_.x + runStart * cell_;
        const int end = std::min(clip_.x + column * cell_, clip_.x + clip_.w);
        pieces_.push_back({index, {x, cellTop, end - x, cellBottom - cellTop}, runBlended});
        runStart = -1;
      };
      for (int column = left; column < right; ++column) {
        const int cellLeft = clip_.x + column * cell_;
        const int cellRight = std::min(cellLeft + cell_, clip_.x + clip_.w);
        Coverage::Kind kind = Coverage::Kind::clear;
        if (!covered(column, row)) {
          const double pieceLeft = std::max(low.x, static_cast<double>(cellLeft));
          const double pieceRight = std::min(high.x, static_cast<double>(cellRight));
          kind = quad.texture->coverage.of(textureAt({pieceLeft, pieceTop}),
                                           textureAt({pieceRight, pieceBottom}));
          if (kind == Coverage::Kind::opaque && !canCover) kind = Coverage::Kind::mixed;
          const bool whole = pieceLeft <= cellLeft && pieceRight >= cellRight &&
                             pieceTop <= cellTop && pieceBottom >= cellBottom;
          if (kind == Coverage::Kind::opaque && whole) covered(column, row) = 1;
        }
        const bool blended = kind == Coverage::Kind::mixed;
        if (kind == Coverage::Kind::clear || (runStart >= 0 && blended != runBlended)) {
          endRun(column);
        }
        if (kind != Coverage::Kind::clear && runStart < 0) {
          runStart = column;
          runBlended = blended;
        }
      }
      endRun(right);
    }
    stackRows(
        pieces_, firstPiece, [](auto& piece) -> auto& { return piece.cells; },
        [](const Piece& piece) { return piece.blended; });
  }
  std::ranges::reverse(pieces_);
}

void Painter::draw(const Quad& quad, const Piece& piece) {
  if (piece.cells.w == 0) {
    // Only the part of the picture that has any paint on it.
    const auto part = paintedPart(quad);
    if (!part) return;
    std::array<SDL_Vertex, 4> vertices{};
    for (std::size_t corner = 0; corner < vertices.size(); ++corner) {
      vertices[corner] = {point(part->corners[corner]), quad.colour, texel(part->texels[corner])};
    }
    constexpr std::array indices{0, 1, 2, 0, 2, 3};
    SDL_Texture* texture = quad.texture->handle.get();
    SDL_SetTextureBlendMode(texture, piece.blended ? premultipliedBlend_ : SDL_BLENDMODE_NONE);
    SDL_RenderGeometry(&renderer_, texture, vertices.data(), vertices.size(), indices.data(),
                       indices.size());
    return;
  }
  const auto [low, high] = boxOf(quad.corners);
  const SDL_Rect& cells = piece.cells;
  draw(quad,
       {Vec2{std::max(low.x, static_cast<double>(cells.x)),
             std::max(low.y, static_cast<double>(cells.y))},
        Vec2{std::min(high.x, static_cast<double>(cells.x + cells.w)),
             std::min(high.y, static_cast<double>(cells.y + cells.h))}},
       piece.blended);
}

// Draws the part of an upright quad that lies in the box.
void Painter::draw(const Quad& quad, std::array<Vec2, 2> box, bool blended) {
  const auto [low, high] = box;
  if (low.x >= high.x || low.y >= high.y) return;
  if (!quad.texture->rows.empty()) return drawBands(quad, box, blended);
  const Vec2 from = quad.corners[0];
  const Vec2 span{quad.corners[1].x - from.x, quad.corners[3].y - from.y};
  const Vec2 regionFrom = quad.region.topLeft;
  const Vec2 regionTo = quad.region.bottomRight;
  const auto vertex = [&](double x, double y) {
    const Vec2 onTexture{regionFrom.x + (x - from.x) / span.x * (regionTo.x - regionFrom.x),
                         regionFrom.y + (y - from.y) / span.y * (regionTo.y - regionFrom.y)};
    return SDL_Vertex{point({x, y}), quad.colour, texel(onTexture)};
  };
  const std::array vertices{vertex(low.x, low.y), vertex(high.x, low.y), vertex(high.x, high.y),
                            vertex(low.x, high.y)};
  constexpr std::array indices{0, 1, 2, 0, 2, 3};
  SDL_Texture* texture = quad.texture->handle.get();
  SDL_SetTextureBlendMode(texture, blended ? premultipliedBlend_ : SDL_BLENDMODE_NONE);
  SDL_RenderGeometry(&renderer_, texture, vertices.data(), vertices.size(), indices.data(),
                     indices.size());
}

// A picture whose every row is one colour, as bands shaded from one texel row's colour to the
// next: what the filter makes of those rows, with no texture to sample at every pixel, which is
// several times dearer for a rasteriser without a graphics card.
void Painter::drawBands(const Quad& quad, std::array<Vec2, 2> box, bool blended) {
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
    return regionFrom.y * static_cast<double>(rows.size()) + (y - top) * perPixel - 0.5;
  };
  const auto heightOf = [&](double row) {
    return top + (row + 0.5 - regionFrom.y * static_cast<double>(rows.size())) / perPixel;
  };
  const auto colourAt = [&](double row) {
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
  const auto firstRow = static_cast<long>(std::max(0.0, std::floor(first) + 1));
  for (auto row = firstRow; static_cast<double>(row) < std::min(next, last + 1); ++row) {
    heights.push_back(heightOf(static_cast<double>(row)));
  }
  heights.push_back(high.y);
  std::ranges::sort(heights);

  bands_.clear();
  bandCorners_.clear();
  for (const double y : heights) {
    const SDL_Color colour = colourAt(rowAt(y));
    bands_.push_back({point({low.x, y}), colour, {}});
    bands_.push_back({point({high.x, y}), colour, {}});
  }
  for (int band = 0; band + 1 < static_cast<int>(heights.size()); ++band) {
    const int at = 2 * band;
    for (const int corner : {at, at + 1, at + 3, at, at + 3, at + 2})
      bandCorners_.push_back(corner);
  }
  SDL_SetRenderDrawBlendMode(&renderer_, blended ? premultipliedBlend_ : SDL_BLENDMODE_NONE);
  SDL_RenderGeometry(&renderer_, nullptr, bands_.data(), static_cast<int>(bands_.size()),
                     bandCorners_.data(), static_cast<int>(bandCorners_.size()));
}

}  // namespace kingfall::sdl
