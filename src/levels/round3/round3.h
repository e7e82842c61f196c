#pragma once

#include <array>

#include "levels/base_level.h"

// The age of steam: a locomotive against a steamship, and cannons stacked on towers.
namespace kingfall::round3 {

constexpr Material redmetal{"images3/", "redmetal"};
constexpr Material enemybrick{"images3/", "enemybrick"};  // dark iron, on both sides
constexpr Material copperbrick{"images3/", "copperbrick"};
constexpr Material whitemetal{"images3/", "whitemetal"};
constexpr Material porthole{"images3/", "porthole"};
constexpr Material brownbrick{"images2/", "brownbrick"};
constexpr Material greymetal{"images4/", "greymetal"};
constexpr Material redmetal30 = redmetal.withInnerSize(30);
constexpr Material enemybrick30 = enemybrick.withInnerSize(30);

// Wheels and emblems are placed by their top-left cell.
inline constexpr std::array<Vec2, 4> clockwise2x2{{{0, 0}, {32, 0}, {32, 32}, {0, 32}}};
inline constexpr std::array<Vec2, 4> rows2x2{{{0, 0}, {32, 0}, {0, 32}, {32, 32}}};
inline constexpr std::array<Vec2, 9> rows3x3{
    {{0, 0}, {32, 0}, {64, 0}, {0, 32}, {32, 32}, {64, 32}, {0, 64}, {32, 64}, {64, 64}}};
constexpr Material smallWheel{.folder = "images3/",
                              .stem = "small_wheel_",
                              .innerSize = 30,
                              .tiles = clockwise2x2,
                              .brokenStem = "small_broken_"};
constexpr Material backWheel{.folder = "images3/",
                             .stem = "back_wheel",
                             .innerSize = 30,
                             .tiles = rows3x3,
                             .brokenStem = "back_wheel_broken"};
constexpr Material homeEmblem{
    .folder = "images3/", .stem = "63_part", .tiles = rows2x2, .brokenStem = "63_broken_part"};
constexpr Material sternEmblem{.folder = "images3/",
                               .stem = "revolution_symbol_part",
                               .tiles = rows2x2,
                               .brokenStem = "revolution_symbol_broken",
                               .owner = Side::home};

Level twinStackLevel(std::string_view scene);
Level tripleStackLevel(std::string_view scene);
Level doubleCannonLevel(std::string_view scene);

// Stands the engineer king in the locomotive's cab.
void placeCab(Army& home, double kingX);

// The admiral's steamship of levels 13 to 15, as level 13 sails it; the others say what they
// change. The hull's rows follow from the plates along the keel, and the bow from the deck's
// length.
struct Steamship {
  double stern = 2511;  // the centre of the stern post
  int keelPlates = 7;
  int deckCells = 17;
  Wall masts{brownbrick, {2063, 152}, across(2, 256), up(8)};
  double frontFunnel = 2127;  // the centre of each funnel's front column
  double backFunnel = 2223;
  int funnelHeight = 2;  // in cells, below the caps
};
std::vector<Wall> steamship(const Steamship& ship);

Level level1();
Level level2();
Level level3();
Level level4();
Level level5();
inline constexpr std::array levels{level1, level2, level3, level4, level5};

}  // namespace kingfall::round3
