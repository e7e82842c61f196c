#include "platform/sdl/coverage.h"

#include "platform/sdl/handles.h"
#include "support/playthrough.h"

namespace kingfall {
namespace {

using Kind = sdl::Coverage::Kind;

TEST(Coverage, TellsWhatTheFilterMaySampleBetweenTwoCorners) {
  // Opaque on the left half of 32 texels, clear on the right.
  const sdl::SurfaceHandle surface{
      SDL_CreateRGBSurfaceWithFormat(0, 32, 8, 32, SDL_PIXELFORMAT_RGBA32)};
  for (int y = 0; y < 8; ++y) {
    auto* row = static_cast<Uint8*>(surface->pixels) + std::ptrdiff_t{y} * surface->pitch;
    std::fill_n(row, 4 * 16, Uint8{255});
  }
  const sdl::Coverage coverage{*surface};

  const struct {
    double from, to;  // in texels across
    Kind kind;
  } cases[]{
      {0, 14, Kind::opaque}, {0, 15.6, Kind::mixed},   // the filter reaches the first clear texel
      {18, 32, Kind::clear}, {16.5, 32, Kind::mixed},  // and the last opaque one
      {0, 32, Kind::mixed},
  };
  for (const auto& [from, to, kind] : cases) {
    EXPECT_EQ(coverage.of({from / 32, 0}, {to / 32, 1}), kind) << from << " to " << to;
  }
  EXPECT_FALSE(coverage.opaque());
}

}  // namespace
}  // namespace kingfall
