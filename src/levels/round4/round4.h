#pragma once

#include <array>

#include "levels/base_level.h"

// The desert front: two fortresses, and tanks that drive out on bridges of brick.
namespace kingfall::round4 {

constexpr Material greymetal{"images4/", "greymetal"};
constexpr Material greenmetal{"images4/", "greenmetal"};
constexpr Material redbrick{"images4/", "redbrick"};
constexpr Material blackbrick{"images4/", "blackbrick"};

Level tankLevel(std::string_view scene);
Level doubleBarrelLevel(std::string_view scene);
Level turretLevel(std::string_view scene);

// The heart of each fortress, which all five levels share, with what a level builds around it.
std::vector<Wall> homeKeep(const std::vector<Wall>& outworks);
std::vector<Wall> enemyKeep(const std::vector<Wall>& outworks);

Level level1();
Level level2();
Level level3();
Level level4();
Level level5();
inline constexpr std::array levels{level1, level2, level3, level4, level5};

}  // namespace kingfall::round4
