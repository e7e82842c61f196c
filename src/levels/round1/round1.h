#pragma once

#include <array>

#include "levels/base_level.h"

// Green highlands: one cannon a side, later firing salvos.
namespace kingfall::round1 {

constexpr Material greybrick{"images/", "greybrick", Turning::anyQuarter};
constexpr Material darkbrownbrick{"images/", "darkbrownbrick", Turning::anyQuarter};
constexpr Material redbrick{"images/", "redbrick", Turning::anyQuarter};
constexpr Material blackbrick{"images/", "blackbrick", Turning::anyQuarter};

// The round as its first level has it.
Level firstCannonLevel(std::string_view scene);
// With the small changes that all the later ones share.
Level cannonLevel(std::string_view scene);
Level salvoLevel(std::string_view scene, int ballsPerShot);
// The third level as the custom castle and the two-player battle take it over.
Level extraModeLevel();

void doubleFirstGrassStrip(Field& field);
void shortenValleyFloor(Field& field);
Picture room(const std::string& image, Size size, Vec2 at);
// The lever of the first level, which is broader than the later one.
Picture broadSword(const std::string& image, double x);

Level level1();
Level level2();
Level level3();
Level level4();
Level level5();
inline constexpr std::array levels{level1, level2, level3, level4, level5};

}  // namespace kingfall::round1
