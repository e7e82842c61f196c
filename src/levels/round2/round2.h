#pragma once

#include <array>

#include "levels/base_level.h"

// The haunted marsh: a skull against a tree, and guns that fire volleys.
namespace kingfall::round2 {

constexpr Material greybrick{"images2/", "greybrick", Turning::anyQuarter, 30};
constexpr Material blackbrick{"images2/", "blackbrick", Turning::anyQuarter, 30};
constexpr Material darkbrownbrick{"images2/", "darkbrownbrick", Turning::anyQuarter};
constexpr Material greenbrick{"images2/", "greenbrick", Turning::uprightOrQuarter};
constexpr Material brownbrick{"images2/", "brownbrick", Turning::anyQuarter};

// The tree's leaves stand in a chequered pattern.
constexpr Run everyOtherUp(int count) {
  return steps(count, {0, -2 * cellSize});
}

Level twinVolleyLevel(std::string_view scene);
Level tripleVolleyLevel(std::string_view scene);
Level quadVolleyLevel(std::string_view scene);

Picture skullRoom(Vec2 at);
Picture treeRoom(Vec2 at);

// The skull of levels 9 and 10. A deeper one reaches further back: each row of its face by a cell
// for each step of depth, and the back of its head by two.
struct Skull {
  int extraDepth = 0;
};
std::vector<Wall> skull(const Skull& shape);
// The tree of levels 9 and 10: a level's crown of leaves on the pedestal that they share.
std::vector<Wall> tree(const std::vector<Wall>& crown);

Level level1();
Level level2();
Level level3();
Level level4();
Level level5();
inline constexpr std::array levels{level1, level2, level3, level4, level5};

}  // namespace kingfall::round2
