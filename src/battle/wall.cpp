/*
 * Spells out a wall's grid as a flat list of cells, column by column, each with its centre and two
 * picture names.
 */
#include "battle/wall.h"

namespace kingfall {

std::vector<Cell> cellsOf(const Wall& wall) {
  const Material& material = wall.material;
  const auto image = [&](std::string_view stem, int number) {
    return std::string{material.folder}.append(stem).append(std::to_string(number)).append(".png");
  };

  std::vector<Cell> cells;
  for (int column = 0; column < wall.columns.count; ++column) {
    for (int row = 0; row < wall.rows.count; ++row) {
      const Vec2 centre = wall.first + wall.columns.step * column + wall.rows.step * row;
      if (material.tiles.empty()) {
        cells.push_back({centre, image(material.stem, 1), image(material.stem, 2)});
      }
      // Runs only for materials with tiles, one cell for each: 3 columns by 2 rows of four tiles
      // give 24 cells.
      for (int number = 1; const Vec2 tile : material.tiles) {
        cells.push_back(
            {centre + tile, image(material.stem, number), image(material.brokenStem, number)});
        ++number;
      }
    }
  }
  return cells;
}

}  // namespace kingfall
