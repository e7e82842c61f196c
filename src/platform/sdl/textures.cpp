#include "platform/sdl/textures.h"

#include <SDL_image.h>
#include <malloc.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <future>
#include <iterator>
#include <limits>
#include <utility>

#include "platform/core/assets.h"
#include "platform/core/picture_list.h"

namespace kingfall::sdl {

namespace {

// Few, because each holds on to freed memory in a heap of its own.
constexpr std::size_t decodingThreads = 3;

// A picture a unit or so short of its box, as a sword 25 wide in a box of 26 or a king of 72 rows
// in a box of 73, is not worth a file with four times the memory: no eye tells it from one that
// fits.
constexpr double slack = 1.05;

// The rows and columns that are not wholly clear, with one more either side for the filter to
// blend into.
Image::Region paintedRegion(const SDL_Surface& surface) {
  int left = surface.w;
  int right = 0;
  int top = surface.h;
  int bottom = 0;
  for (int y = 0; y < surface.h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface.pixels) +
                                                      std::ptrdiff_t{y} * surface.pitch);
    const auto* end = row + surface.w;
    const auto* first = std::find_if(row, end, [](Uint32 pixel) { return pixel != 0; });
    if (first == end) continue;
    const auto last =
        std::find_if(std::make_reverse_iterator(end), std::make_reverse_iterator(first + 1),
                     [](Uint32 pixel) { return pixel != 0; });
    left = std::min(left, static_cast<int>(first - row));
    right = std::max(right, static_cast<int>(last.base() - row));
    top = std::min(top, y);
    bottom = y + 1;
  }
  if (left >= right) return {{0, 0}, {0, 0}};  // nothing painted at all
  const double width = surface.w;
  const double height = surface.h;
  return {{(left - 1) / width, (top - 1) / height}, {(right + 1) / width, (bottom + 1) / height}};
}

// The pictures' own lettering has an edge of about this share of its size.
constexpr double rimShare = 0.07;
// The ink of the pictures' outlines, and their paper.
constexpr Colour ink{51, 32, 26};
constexpr Colour paper{255, 244, 210};
constexpr Uint8 shadowStrength = 100;

// Light lettering is edged in ink, dark lettering in paper.
Colour edgeFor(Colour fill) {
  const int luma = (fill.red * 299 + fill.green * 587 + fill.blue * 114) / 1000;
  return luma > 128 ? ink : paper;
}

SurfaceHandle inRgba(SDL_Surface* surface) {
  SurfaceHandle handle{surface};
  if (handle->format->format == SDL_PIXELFORMAT_RGBA32) return handle;
  return SurfaceHandle{require(SDL_ConvertSurfaceFormat(handle.get(), SDL_PIXELFORMAT_RGBA32, 0),
                               "Cannot convert lettering")};
}

// Lays the coverage of a mask, in one colour and at a strength, over pixels of straight alpha.
void paintOver(SDL_Surface& canvas, const SDL_Surface& mask, Colour colour, int strength, int left,
               int top) {
  const std::array<int, 3> channels{colour.red, colour.green, colour.blue};
  for (int y = 0; y < mask.h; ++y) {
    const auto* from = static_cast<const Uint8*>(mask.pixels) + std::ptrdiff_t{y} * mask.pitch;
    auto* to = static_cast<Uint8*>(canvas.pixels) + std::ptrdiff_t{y + top} * canvas.pitch +
               std::ptrdiff_t{left} * 4;
    for (int x = 0; x < mask.w; ++x, from += 4, to += 4) {
      const int alpha = from[3] * strength / SDL_ALPHA_OPAQUE;
      if (alpha == 0) continue;
      const int below = to[3] * (SDL_ALPHA_OPAQUE - alpha);
      const int total = alpha * SDL_ALPHA_OPAQUE + below;  // the new alpha, times 255
      for (int channel = 0; channel < 3; ++channel) {
        to[channel] = static_cast<Uint8>(
            (channels[channel] * alpha * SDL_ALPHA_OPAQUE + to[channel] * below + total / 2) /
            total);
      }
      to[3] = static_cast<Uint8>((total + 127) / 255);
    }
  }
}

// Each row's colour, if every row of the RGBA pixels is one colour all along, as the sky's are.
std::vector<SDL_Color> rowColours(const SDL_Surface& surface) {
  std::vector<SDL_Color> rows;
  rows.reserve(static_cast<std::size_t>(surface.h));
  for (int y = 0; y < surface.h; ++y) {
    const auto* row = static_cast<const Uint8*>(surface.pixels) + std::ptrdiff_t{y} * surface.pitch;
    for (int x = 1; x < surface.w; ++x) {
      if (!std::equal(row, row + 4, row + std::ptrdiff_t{4} * x)) return {};
    }
    rows.push_back({row[0], row[1], row[2], row[3]});
  }
  return rows;
}

}  // namespace

// Opened as the check at the start opens every picture, since anything may stand in its place by
// now.
DecodedPicture decodePicture(const std::filesystem::path& file) {
  PictureFile picture{file};
  std::FILE* stream = picture.stream();
  if (!stream) return {nullptr, picture.fault()};
  SurfaceHandle surface{IMG_Load_RW(SDL_RWFromFP(stream, SDL_FALSE), 1)};
  if (!surface) return {nullptr, file.string() + ": " + IMG_GetError()};
  return {std::move(surface), {}};
}

Textures::Textures(SDL_Renderer& renderer, std::filesystem::path assets, const SystemFont& font,
                   Console console)
    : renderer_(renderer), assets_(std::move(assets)), font_(font), console_(std::move(console)) {
  // Decoding would do this by itself, but not safely from several threads at once.
  IMG_Init(IMG_INIT_PNG);
}

Textures::~Textures() {
  {
    const std::scoped_lock lock{aheadLock_};
    stopping_ = true;
  }
  aheadChanged_.notify_all();
  if (aheadThread_.joinable()) aheadThread_.join();
}

bool Textures::setVariants(const std::vector<ImageVariant>& variants) {
  if (variants == variants_) return false;
  variants_ = variants;
  coarsestFirst_ = variants;
  std::ranges::sort(coarsestFirst_, {}, &ImageVariant::factor);
  images_.clear();
  dropAheadUnless({});  // decoded from other files
  return true;
}

void Textures::keepOnly(const Sizes& drawn, const Sizes& later, double sharpness) {
  const std::size_t freed = std::erase_if(images_, [&](const auto& entry) {
    return !drawn.contains(entry.first) && !later.contains(entry.first);
  });
  dropAheadUnless(later);

  std::vector<std::pair<std::string, Choice>> missing;
  for (const auto& [path, size] : drawn) {
    Choice choice = choose(path, size == Size{} ? sharpness : sharpnessOf(path, size));
    const auto found = images_.find(path);
    if (found == images_.end() || found->second.factor != choice.factor) {
      missing.emplace_back(path, std::move(choice));
    }
  }

  std::vector<Pixels> decoded(missing.size());
  std::atomic<std::size_t> next = 0;
  const auto work = [&] {
    for (std::size_t i = next++; i < missing.size(); i = next++) {
      decoded[i] = decodeFile(missing[i].second.file);
    }
  };
  std::array<std::future<void>, decodingThreads> workers;
  for (auto& worker : workers) worker = std::async(std::launch::async, work);
  for (auto& worker : workers) worker.get();

  for (std::size_t i = 0; i < missing.size(); ++i) {
    keep(missing[i].first, missing[i].second, decoded[i]);
  }
  decoded.clear();
#ifdef __GLIBC__
  // Pictures are the largest blocks the game asks for, and the driver's copies of them fill the
  // holes that the decoded ones leave; what is left free amid them glibc would keep for good.
  if (freed > 0 || !missing.empty()) malloc_trim(0);
#endif
  decodeLater(later, sharpness);
}

void Textures::decodeLater(const Sizes& paths, double sharpness) {
  std::vector<std::pair<std::string, Choice>> chosen;
  for (const auto& [path, size] : paths) {
    // One that is not there is for the frame that shows it to complain of.
    if (images_.contains(path) || !std::filesystem::is_regular_file(assets_ / path)) continue;
    chosen.emplace_back(path, choose(path, size == Size{} ? sharpness : sharpnessOf(path, size)));
  }
  for (auto& [path, choice] : chosen) queueAhead(path, std::move(choice));
}

void Textures::queueAhead(const std::string& path, Choice choice) {
  {
    const std::scoped_lock lock{aheadLock_};
    if (ahead_.contains(path)) return;
    auto ahead = std::make_shared<Ahead>();
    ahead->choice = std::move(choice);
    ahead_.emplace(path, ahead);
    aheadQueue_.push_back(std::move(ahead));
  }
  if (!aheadThread_.joinable()) aheadThread_ = std::thread{[this] { decodeAhead(); }};
  aheadChanged_.notify_all();
}

// One dropped while being decoded is decoded to the end, and then freed.
void Textures::dropAheadUnless(const Sizes& paths) {
  const std::scoped_lock lock{aheadLock_};
  std::erase_if(ahead_, [&](const auto& entry) {
    if (paths.contains(entry.first)) return false;
    entry.second->taken = true;  // so that the thread passes it by
    return true;
  });
  std::erase_if(aheadQueue_, [](const std::shared_ptr<Ahead>& ahead) { return ahead->taken; });
}

// The thread that decodes ahead, one picture at a time, so that it takes a core at most.
void Textures::decodeAhead() {
  std::unique_lock lock{aheadLock_};
  while (true) {
    aheadChanged_.wait(lock, [this] { return stopping_ || !aheadQueue_.empty(); });
    if (stopping_) return;
    const std::shared_ptr<Ahead> ahead = aheadQueue_.front();
    aheadQueue_.pop_front();
    if (ahead->taken) continue;
    ahead->taken = true;
    lock.unlock();
    Pixels pixels = decodeFile(ahead->choice.file);
    lock.lock();
    ahead->pixels = std::move(pixels);
    ahead->done = true;
    aheadChanged_.notify_all();
  }
}

// Copies what the texture keeps of the pixels into the heap of this thread, so that the heap of
// the thread that decoded them is left empty once their surface is freed, and can be given back.
void Textures::ownHere(Pixels& pixels) {
  pixels.coverage = Coverage{pixels.coverage};
  pixels.rows = std::vector<SDL_Color>{pixels.rows};
}

void Textures::takeDecoded() {
  std::vector<std::pair<std::string, std::shared_ptr<Ahead>>> decoded;
  {
    const std::scoped_lock lock{aheadLock_};
    if (ahead_.empty()) return;
    for (auto entry = ahead_.begin(); entry != ahead_.end();) {
      if (entry->second->done) {
        decoded.emplace_back(*entry);
        entry = ahead_.erase(entry);
      } else {
        ++entry;
      }
    }
    if (decoded.empty()) return;
  }
  for (auto& [path, ahead] : decoded) {
    ownHere(ahead->pixels);
    keep(path, ahead->choice, ahead->pixels);
  }
  decoded.clear();
#ifdef __GLIBC__
  const std::scoped_lock lock{aheadLock_};
  if (ahead_.empty()) malloc_trim(0);  // once all have come, as after a scene's loading
#endif
}

std::size_t Textures::decodingAhead() {
  const std::scoped_lock lock{aheadLock_};
  return ahead_.size();
}

const Texture& Textures::image(const std::string& path, Size drawn) {
  const auto found = images_.find(path);
  if (found != images_.end()) {
    Loaded& loaded = found->second;
    if (loaded.finest || (drawn.width <= loaded.factor * slack * loaded.plain.width &&
                          drawn.height <= loaded.factor * slack * loaded.plain.height)) {
      return loaded.texture;
    }
    Choice finer = choose(path, sharpnessOf(path, drawn));
    if (finer.factor <= loaded.factor) {
      loaded.finest = true;  // so that no frame looks for a finer one again
      return loaded.texture;
    }
    Pixels pixels = decodeFile(finer.file);
    return keep(path, finer, pixels);
  }

  const double sharpness = sharpnessOf(path, drawn);
  std::shared_ptr<Ahead> ahead;
  {
    std::unique_lock lock{aheadLock_};
    const auto entry = ahead_.find(path);
    if (entry != ahead_.end()) {
      ahead = entry->second;
      ahead_.erase(entry);
      if (ahead->taken) {
        aheadChanged_.wait(lock, [&ahead] { return ahead->done; });
      } else {
        ahead->taken = true;  // not begun, so decoded here at once rather than after the rest
      }
    }
  }
  if (ahead && ahead->done && (ahead->choice.finest || sharpness <= ahead->choice.factor * slack)) {
    ownHere(ahead->pixels);
    return keep(path, ahead->choice, ahead->pixels);
  }
  const Choice choice = choose(path, sharpness);
  Pixels pixels = decodeFile(choice.file);
  return keep(path, choice, pixels);
}

std::optional<Size> Textures::texelsOf(const std::string& path) const {
  const auto found = images_.find(path);
  if (found == images_.end()) return std::nullopt;
  int width = 0;
  int height = 0;
  SDL_QueryTexture(found->second.texture.handle.get(), nullptr, nullptr, &width, &height);
  return Size{static_cast<double>(width), static_cast<double>(height)};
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
  return {std::move(handle), Coverage{pixels}, paintedRegion(pixels), rowColours(pixels),
          ++uploads_};
}

void Textures::sweepLettering() {
  std::erase_if(letterings_, [](const auto& entry) { return !entry.second.used; });
  for (auto& [key, entry] : letterings_) entry.used = false;
  std::erase_if(outlines_, [](const auto& entry) { return !entry.second.used; });
  for (auto& [key, entry] : outlines_) entry.used = false;
}

std::array<Vec2, 4> OutlinedLettering::spread(const std::array<Vec2, 4>& box) const {
  const Vec2 across = box[1] - box[0];
  const Vec2 down = box[3] - box[0];
  const auto at = [&](double u, double v) { return box[0] + across * u + down * v; };
  const auto [from, to] = reach;
  return {at(from.x, from.y), at(to.x, from.y), at(to.x, to.y), at(from.x, to.y)};
}

const OutlinedLettering& Textures::outlinedLettering(const std::string& text, int pixelSize,
                                                     Colour fill) {
  CachedOutline& entry = outlines_[{text, pixelSize, fill.red, fill.green, fill.blue}];
  if (!entry.lettering.texture.handle) entry.lettering = outline(text, pixelSize, fill);
  entry.used = true;
  return entry.lettering;
}

// The glyphs keep their place and size; the rim goes round them and the shadow a little below,
// outside the box where need be.
OutlinedLettering Textures::outline(const std::string& text, int pixelSize, Colour fill) {
  const int rim = std::max(1, static_cast<int>(std::lround(pixelSize * rimShare)));
  const int drop = std::max(1, rim / 2);
  const SurfaceHandle face = inRgba(font_.render(text, pixelSize));
  const SurfaceHandle edge = inRgba(font_.render(text, pixelSize, rim));
  SurfaceHandle canvas{require(
      SDL_CreateRGBSurfaceWithFormat(0, edge->w, edge->h + drop, 32, SDL_PIXELFORMAT_RGBA32),
      "Cannot draw lettering")};
  SDL_FillRect(canvas.get(), nullptr, 0);
  const Colour edgeColour = edgeFor(fill);
  paintOver(*canvas, *edge, edgeColour, shadowStrength, 0, drop);
  paintOver(*canvas, *edge, edgeColour, SDL_ALPHA_OPAQUE, 0, 0);
  // The outlined ground is larger by about the rim either side, not always by exactly that.
  const int left = (edge->w - face->w) / 2;
  const int top = (edge->h - face->h) / 2;
  paintOver(*canvas, *face, fill, SDL_ALPHA_OPAQUE, left, top);

  const double width = face->w;
  const double height = face->h;
  const Image::Region reach{{-left / width, -top / height},
                            {(edge->w - left) / width, (edge->h + drop - top) / height}};
  Pixels pixels = premultiplied(std::move(canvas));
  return {upload(pixels), reach};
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
  std::vector<SDL_Color> rows = rowColours(*surface);
  return {std::move(surface), std::move(coverage), painted, std::move(rows)};
}

Size Textures::plainSizeOf(const std::string& path) {
  auto found = plainSizes_.find(path);
  if (found == plainSizes_.end()) {
    const PictureFile plain{assets_ / path};
    found = plainSizes_
                .emplace(path, Size{static_cast<double>(plain.width()),
                                    static_cast<double>(plain.height())})
                .first;
  }
  return found->second;
}

double Textures::sharpnessOf(const std::string& path, Size drawn) {
  if (drawn.width <= 0 && drawn.height <= 0) return 0;
  const Size plain = plainSizeOf(path);
  // One whose plain file says nothing is drawn from the finest of its files.
  if (plain.width <= 0 || plain.height <= 0) return std::numeric_limits<double>::infinity();
  return std::max(drawn.width / plain.width, drawn.height / plain.height);
}

Textures::Choice Textures::choose(const std::string& path, double sharpness) const {
  const std::filesystem::path plain = requireAsset(assets_, path);
  Choice best{plain, 1, coarsestFirst_.empty()};
  if (sharpness <= slack) return best;
  for (const ImageVariant& variant : coarsestFirst_) {
    auto file = plain.parent_path() / (plain.stem().string() + variant.suffix);
    file += plain.extension();
    // Whatever stands there is its picture, if only to say why it cannot be drawn, as for a loop
    // of links.
    std::error_code unreachable;
    if (std::filesystem::status(file, unreachable).type() ==
        std::filesystem::file_type::not_found) {
      continue;
    }
    best = {std::move(file), variant.factor, false};
    if (sharpness <= variant.factor * slack) return best;
  }
  best.finest = true;
  return best;
}

Textures::Pixels Textures::decodeFile(const std::filesystem::path& file) {
  DecodedPicture decoded = decodePicture(file);
  if (!decoded.surface) {
    Pixels none;
    none.fault = std::move(decoded.fault);
    return none;
  }
  return premultiplied(std::move(decoded.surface));
}

// Decoding every picture at the start would hold it up, so the check there reads only each one's
// header and end. A picture damaged between them is found here, and left out: the player would
// rather play on without it.
Texture Textures::uploadImage(const std::string& path, Pixels& pixels) {
  if (!pixels.surface) {
    if (undecodable_.insert(path).second) console_("Nothing drawn for " + pixels.fault);
    SurfaceHandle clear{require(SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32),
                                "Cannot make an image")};
    SDL_FillRect(clear.get(), nullptr, 0);
    pixels = premultiplied(std::move(clear));
  }
  return upload(pixels);
}

const Texture& Textures::keep(const std::string& path, const Choice& choice, Pixels& pixels) {
  const Size plain = plainSizeOf(path);
  Loaded& loaded = images_[path];
  loaded = {uploadImage(path, pixels), choice.factor, choice.finest, plain};
  return loaded.texture;
}

Texture Textures::upload(Pixels& pixels) {
  const SDL_Surface& surface = *pixels.surface;
  TextureHandle texture{require(SDL_CreateTexture(&renderer_, SDL_PIXELFORMAT_RGBA32,
                                                  SDL_TEXTUREACCESS_STATIC, surface.w, surface.h),
                                "Cannot make a texture")};
  SDL_UpdateTexture(texture.get(), nullptr, surface.pixels, surface.pitch);
  SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
  return {std::move(texture), std::move(pixels.coverage), pixels.painted, std::move(pixels.rows),
          ++uploads_};
}

}  // namespace kingfall::sdl
