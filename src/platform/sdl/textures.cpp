#include "platform/sdl/textures.h"

#include <SDL_image.h>
#include <malloc.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <iterator>
#include <limits>
#include <mutex>
#include <thread>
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

// The readers' queues. Those asked for to draw go first, side by side; those asked for ahead one
// at a time, so that they take a core at most.
struct Textures::Readers {
  std::filesystem::path assets;
  BeforeReading beforeReading;
  Pixels (*decode)(const std::filesystem::path&) = nullptr;
  std::mutex lock;
  std::condition_variable changed;
  std::deque<std::shared_ptr<Reading>> urgent;
  std::deque<std::shared_ptr<Reading>> ahead;
  int readingAhead = 0;
  bool started = false;
  bool stopping = false;
};

namespace {

// As its plain file's header says; none where it cannot be read.
Size plainSizeOf(const std::filesystem::path& file) {
  const PictureFile plain{file};
  return {static_cast<double>(plain.width()), static_cast<double>(plain.height())};
}

// How many pixels of the screen each of the plain file's is to cover, the larger of the two ways.
double sharpnessOf(Size plain, Size drawn) {
  // One whose plain file says nothing is drawn from the finest of its files.
  if (plain.width <= 0 || plain.height <= 0) return std::numeric_limits<double>::infinity();
  return std::max(drawn.width / plain.width, drawn.height / plain.height);
}

Textures::Choice choose(const std::filesystem::path& assets, const std::string& path,
                        double sharpness, const std::vector<ImageVariant>& coarsestFirst) {
  const std::filesystem::path plain = requireAsset(assets, path);
  Textures::Choice best{plain, 1, coarsestFirst.empty()};
  if (sharpness <= slack) return best;
  for (const ImageVariant& variant : coarsestFirst) {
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

// Everything that a picture asks of the file system, on a reader's thread.
void readPicture(const Textures::Readers& readers, Textures::Reading& reading) {
  const std::filesystem::path& assets = readers.assets;
  try {
    reading.plain = plainSizeOf(assets / reading.path);
    const bool sized = reading.drawn.width > 0 || reading.drawn.height > 0;
    const double sharpness = sized ? sharpnessOf(reading.plain, reading.drawn) : reading.sharpness;
    reading.choice = choose(assets, reading.path, sharpness, reading.coarsestFirst);
    if (reading.made && (reading.finerOnly ? reading.choice.factor <= *reading.made
                                           : reading.choice.factor == *reading.made)) {
      reading.unchanged = true;
      return;
    }
    if (readers.beforeReading) readers.beforeReading(reading.choice.file);
    reading.pixels = readers.decode(reading.choice.file);
  } catch (...) {
    reading.failure = std::current_exception();
  }
}

// A reader, which keeps to the queues alone, so that it may outlive the textures while a file
// holds it.
void readOn(const std::shared_ptr<Textures::Readers>& readers) {
  std::unique_lock lock{readers->lock};
  while (true) {
    readers->changed.wait(lock, [&] {
      return readers->stopping || !readers->urgent.empty() ||
             (readers->readingAhead == 0 && !readers->ahead.empty());
    });
    if (readers->stopping) {
      // What SDL keeps for this thread, as the words of the last failure to decode, is freed
      // only by SDL's own threads as they end.
      SDL_TLSCleanup();
      return;
    }
    const bool ahead = readers->urgent.empty();
    auto& queue = ahead ? readers->ahead : readers->urgent;
    const std::shared_ptr<Textures::Reading> reading = queue.front();
    queue.pop_front();
    if (reading->taken || reading->dropped) continue;
    reading->taken = true;
    if (ahead) ++readers->readingAhead;
    lock.unlock();
    readPicture(*readers, *reading);
    lock.lock();
    if (ahead) --readers->readingAhead;
    reading->done = true;
    readers->changed.notify_all();
  }
}

}  // namespace

Textures::Textures(SDL_Renderer& renderer, std::filesystem::path assets, const SystemFont& font,
                   Console console, BeforeReading beforeReading)
    : renderer_(renderer),
      assets_(std::move(assets)),
      font_(font),
      console_(std::move(console)),
      readers_(std::make_shared<Readers>()) {
  // Decoding would do this by itself, but not safely from several threads at once.
  IMG_Init(IMG_INIT_PNG);
  readers_->assets = assets_;
  readers_->beforeReading = std::move(beforeReading);
  readers_->decode = &Textures::decodeFile;
  SurfaceHandle clear{require(SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32),
                              "Cannot make an image")};
  SDL_FillRect(clear.get(), nullptr, 0);
  Pixels pixels = premultiplied(std::move(clear));
  clear_ = upload(pixels);
}

// A reader held by a file goes on to the end of that file, and then stops; the game's end does
// not wait for it.
Textures::~Textures() {
  {
    const std::scoped_lock lock{readers_->lock};
    readers_->stopping = true;
  }
  readers_->changed.notify_all();
}

bool Textures::setVariants(const std::vector<ImageVariant>& variants) {
  if (variants == variants_) return false;
  variants_ = variants;
  coarsestFirst_ = variants;
  std::ranges::sort(coarsestFirst_, {}, &ImageVariant::factor);
  images_.clear();
  awaited_.clear();
  dropUnless({}, {});  // read from other files
  return true;
}

void Textures::keepOnly(const Sizes& drawn, const Sizes& later, double sharpness) {
  const std::size_t freed = std::erase_if(images_, [&](const auto& entry) {
    return !drawn.contains(entry.first) && !later.contains(entry.first);
  });
  dropUnless(drawn, later);

  // One that is a texture already is drawn as it is until its file is found to be the same one or
  // another.
  awaited_.clear();
  std::vector<std::string> asked;
  for (const auto& [path, size] : drawn) {
    const auto found = images_.find(path);
    if (found == images_.end()) awaited_.insert(path);
    ask({.path = path,
         .drawn = size,
         .sharpness = sharpness,
         .made = found == images_.end() ? std::nullopt : std::optional{found->second.factor}},
        true);
    asked.push_back(path);
  }
  if (waiting_) {
    awaitReading(asked);
    takeDecoded();
  }
#ifdef __GLIBC__
  // Pictures are the largest blocks the game asks for, and the driver's copies of them fill the
  // holes that the decoded ones leave; what is left free amid them glibc would keep for good.
  if (freed > 0) malloc_trim(0);
#endif
  decodeLater(later, sharpness);
}

void Textures::decodeLater(const Sizes& paths, double sharpness) {
  for (const auto& [path, size] : paths) {
    if (images_.contains(path) || reading_.contains(path)) continue;
    ask({.path = path, .drawn = size, .sharpness = sharpness}, false);
  }
}

void Textures::ask(Reading wish, bool urgent) {
  std::shared_ptr<Reading>& reading = reading_[wish.path];
  const std::scoped_lock lock{readers_->lock};
  if (reading) {
    // One asked for ahead and needed now goes before the rest.
    if (urgent && !reading->urgent && !reading->taken) {
      reading->urgent = true;
      readers_->urgent.push_back(reading);
      readers_->changed.notify_all();
    }
    return;
  }
  reading = std::make_shared<Reading>(std::move(wish));
  reading->coarsestFirst = coarsestFirst_;
  reading->urgent = urgent;
  (urgent ? readers_->urgent : readers_->ahead).push_back(reading);
  if (!readers_->started) {
    readers_->started = true;
    for (std::size_t i = 0; i < decodingThreads; ++i) {
      std::thread{readOn, readers_}.detach();
    }
  }
  readers_->changed.notify_all();
}

// One dropped while being read is read to the end, and then freed.
void Textures::dropUnless(const Sizes& drawn, const Sizes& later) {
  const std::scoped_lock lock{readers_->lock};
  std::erase_if(reading_, [&](const auto& entry) {
    if (drawn.contains(entry.first) || later.contains(entry.first)) return false;
    entry.second->dropped = true;  // so that the readers pass it by
    return true;
  });
  const auto dropped = [](const std::shared_ptr<Reading>& reading) { return reading->dropped; };
  std::erase_if(readers_->urgent, dropped);
  std::erase_if(readers_->ahead, dropped);
}

void Textures::awaitReading(const std::vector<std::string>& paths) {
  std::vector<std::shared_ptr<Reading>> awaited;
  for (const std::string& path : paths) {
    const auto found = reading_.find(path);
    if (found != reading_.end()) awaited.push_back(found->second);
  }
  std::unique_lock lock{readers_->lock};
  readers_->changed.wait(lock, [&] {
    return std::ranges::all_of(awaited, [](const auto& reading) { return reading->done; });
  });
}

// Copies what the texture keeps of the pixels into the heap of this thread, so that the heap of
// the thread that decoded them is left empty once their surface is freed, and can be given back.
void Textures::ownHere(Pixels& pixels) {
  pixels.coverage = Coverage{pixels.coverage};
  pixels.rows = std::vector<SDL_Color>{pixels.rows};
}

// A picture that is not there at all fails the frame that asked to draw it, as it would have had
// it been read there; one asked for ahead is left for the frame that shows it to complain of.
void Textures::takeDecoded() {
  if (reading_.empty()) return;
  std::vector<std::pair<std::string, std::shared_ptr<Reading>>> done;
  {
    const std::scoped_lock lock{readers_->lock};
    for (auto entry = reading_.begin(); entry != reading_.end();) {
      if (entry->second->done) {
        done.emplace_back(*entry);
        entry = reading_.erase(entry);
      } else {
        ++entry;
      }
    }
  }
  if (done.empty()) return;
  std::exception_ptr failure;
  for (auto& [path, reading] : done) {
    if (reading->failure) {
      if (reading->urgent && !failure) failure = reading->failure;
      continue;
    }
    if (reading->unchanged) {
      const auto found = images_.find(path);
      // So that no frame looks for a finer one again.
      if (found != images_.end() && reading->finerOnly) found->second.finest = true;
      continue;
    }
    // As those read to draw are, all at once, the heap that they were decoded in is soon reused.
    if (!reading->urgent) ownHere(reading->pixels);
    keep(path, reading->choice, reading->plain, reading->pixels);
  }
  done.clear();
#ifdef __GLIBC__
  if (reading_.empty()) malloc_trim(0);  // once all have come, as after a scene's loading
#endif
  if (failure) std::rethrow_exception(failure);
}

bool Textures::ready() {
  takeDecoded();
  std::erase_if(awaited_, [this](const std::string& path) { return images_.contains(path); });
  return awaited_.empty();
}

std::size_t Textures::decodingAhead() {
  return reading_.size();
}

const Texture& Textures::image(const std::string& path, Size drawn) {
  const auto found = images_.find(path);
  if (found != images_.end()) {
    Loaded& loaded = found->second;
    if (loaded.finest || (drawn.width <= loaded.factor * slack * loaded.plain.width &&
                          drawn.height <= loaded.factor * slack * loaded.plain.height)) {
      return loaded.texture;
    }
    ask({.path = path, .drawn = drawn, .made = loaded.factor, .finerOnly = true}, true);
    if (waiting_) {
      awaitReading({path});
      takeDecoded();
    }
    return loaded.texture;
  }

  ask({.path = path, .drawn = drawn, .sharpness = 0}, true);
  if (!waiting_) return clear_;
  awaitReading({path});
  takeDecoded();
  // Read ahead, it may be from a coarser file than this size calls for.
  return images_.contains(path) ? image(path, drawn) : clear_;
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

const Texture& Textures::keep(const std::string& path, const Choice& choice, Size plain,
                              Pixels& pixels) {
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
