#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "battle/side.h"
#include "platform/core/geometry.h"

namespace kingfall {

constexpr double cellSize = 32;

// How each layer's picture is turned, at random, so that a wall shows no pattern.
enum class Turning { none, uprightOrQuarter, anyQuarter };

// What a wall is made of. A plain brick's pictures are the stem with "1.png" for its outer layer
// and "2.png" for its inner one.
struct Material {
  std::string_view folder;
  std::string_view stem;
  Turning turning = Turning::none;
  double innerSize = 31;

  // A wheel or an emblem is several cells, at these offsets. Their pictures are numbered from 1,
  // the outer ones after `stem` and the inner ones after `brokenStem`.
  std::span<const Vec2> tiles;
  std::string_view brokenStem;

  // Whose loss it is, if not that of the castle in which it stands.
  std::optional<Side> owner;

  constexpr Material withInnerSize(double size) const {
    Material copy = *this;
    copy.innerSize = size;
    return copy;
  }
};

struct Run {
  int count = 1;
  Vec2 step;
};

constexpr Run steps(int count, Vec2 step) {
  return {count, step};
}
constexpr Run across(int count, double step) {
  return {count, {step, 0}};
}
constexpr Run up(int count) {
  return {count, {0, -cellSize}};
}
constexpr Run down(int count) {
  return {count, {0, cellSize}};
}

// One cell, a line of cells or a grid of them.
struct Wall {
  Material material;
  Vec2 first;  // the centre of the first cell
  Run columns;
  Run rows;
};

struct Cell {
  Vec2 centre;
  std::string outerImage;
  std::string innerImage;
};

std::vector<Cell> cellsOf(const Wall& wall);

}  // namespace kingfall
