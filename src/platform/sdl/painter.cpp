#include "platform/sdl/painter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "platform/sdl/changes.h"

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
  const auto [low, high] = boxOf(quad);
  return high.x > area.x && low.x < area.x + area.w && high.y > area.y && low.y < area.y + area.h;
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

// Cells of about eight content units, so that a brick covers a few of them whole, and of eight
// pixels at the least, however small the window.
int cellFor(double scale) {
  const double side = std::exp2(std::round(std::log2(8 * scale)));
  return side > 8 ? static_cast<int>(side) : 8;
}

}  // namespace

Painter::Painter(SDL_Renderer& renderer, std::filesystem::path assets, const SystemFont& font,
                 Console console, Textures::BeforeReading beforeReading)
    : renderer_(renderer),
      textures_(renderer, std::move(assets), font, std::move(console), std::move(beforeReading)),
      composites_(renderer, textures_,
                  [this](const Quad& layer, std::array<Vec2, 2> box, bool blended) {
                    draw(layer, box, blended);
                  }),
      premultipliedBlend_(SDL_ComposeCustomBlendMode(
          SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
          SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD)) {
  // SDL's software renderer, the last resort, knows only its own blend modes.
  if (SDL_SetRenderDrawBlendMode(&renderer_, premultipliedBlend_) != 0) {
    premultipliedBlend_ = SDL_BLENDMODE_BLEND;
  }
  SDL_SetRenderDrawBlendMode(&renderer_, SDL_BLENDMODE_BLEND);
}

bool Painter::showsPicture() const {
  return drawn_ && drawn_->darkness == 0 &&
         std::any_of(quads_.begin(), quads_.end(),
                     [](const Quad& quad) { return quad.colour.a == SDL_ALPHA_OPAQUE; });
}

bool Painter::paint(const Runtime& runtime, Size pixels) {
  const Letterbox letterbox{runtime.screen.content, pixels};
  prepareTextures(runtime, letterbox.scale());
  // What the screen shows stays there meanwhile.
  awaitingPictures_ = !textures_.ready();
  if (awaitingPictures_) return false;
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
// one. Those that it says it may show later, such as a battle's panels, are decoded after them;
// anything else comes when first shown, since most never are.
void Painter::prepareTextures(const Runtime& runtime, double scale) {
  if (textures_.setVariants(runtime.screen.variants)) composites_.clear();
  textures_.takeDecoded();

  // Those that no image shows yet are taken to be drawn at the size of their plain file.
  const Stage& stage = runtime.scenes.stage();
  if (std::exchange(preparedVisit_, runtime.scenes.visit()) == runtime.scenes.visit()) {
    if (std::exchange(comingSeen_, stage.comingImages.size()) != stage.comingImages.size()) {
      Textures::Sizes coming;
      for (const std::string& path : stage.comingImages) coming[path] = {};
      textures_.decodeLater(coming, scale);
    }
    return;
  }
  composites_.clear();
  comingSeen_ = stage.comingImages.size();
  // Each at the largest size that any of its images has, hidden ones too.
  Textures::Sizes largest;
  std::set<std::string> shown = stage.expectedImages;
  stage.root.forEachShape([&](const Shape& shape, const Surroundings& around) {
    if (shape.kind() != Node::Kind::image) return;
    const auto& image = static_cast<const Image&>(shape);
    std::array<Vec2, 4> corners = shape.corners();
    for (Vec2& corner : corners) corner = corner * scale;
    const Size drawn = drawnSize(image.region(), corners);
    Size& most = largest[image.path];
    most = {std::max(most.width, drawn.width), std::max(most.height, drawn.height)};
    if (shape.visible && around.visible) shown.insert(image.path);
  });
  const auto sized = [&](const std::string& path) {
    const auto found = largest.find(path);
    return found != largest.end() ? found->second : Size{};
  };
  Textures::Sizes now;
  for (const std::string& path : shown) now[path] = sized(path);
  Textures::Sizes later;
  for (const std::string& path : stage.comingImages) {
    if (!shown.contains(path)) later[path] = sized(path);
  }
  textures_.keepOnly(now, later, scale);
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
    quad.region = image.region();
    quad.texture = &textures_.image(image.path, drawnSize(quad.region, quad.corners));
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
  const Composite* made = composites_.of(group, letterbox.scale());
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
    Look look = lookOf(quad);
    look.reach = reachOf(quad);
    frame.looks.push_back(look);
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
  if (!quad.texture->rows.empty()) {
    return bands_.draw(renderer_, quad, box, blended ? premultipliedBlend_ : SDL_BLENDMODE_NONE);
  }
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

}  // namespace kingfall::sdl
