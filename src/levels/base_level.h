#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "battle/level.h"

// What the four rounds start from.
namespace kingfall {

// The standard battle for a scene of the campaign, with its title, stars and buttons, and all its
// pictures from its round's folder. It still lacks castles, weapons and forces.
Level baseLevel(std::string_view scene);

// The two pages that explain the controls in the first level of a round.
std::vector<Notice> introPages(const std::string& folder, Size heading = {358, 71.75});

// The announcement that the next round is open, on a card that the picture draws whole.
Notice levelUnlockedPanel(const std::string& image, const std::string& ok);

// Stands the king, and his podium if he has one, at these heights.
void placeKing(Army& army, double x, double kingY, double podiumY = 0);

// Strips of grass along both plateaus, centred at these places.
std::vector<Picture> grassStrips(const std::string& folder, const std::vector<double>& homeXs,
                                 const std::vector<double>& enemyXs);

// For the rounds that have no rocks, valley floor, rubble or result panels of their own.
void borrowFromRound1(Level& level);

}  // namespace kingfall
