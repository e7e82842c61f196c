/*
 * Grades a score against the thresholds of a level's slot and names the picture for the result.
 */
#include "progress/stars.h"

#include <array>

#include "progress/campaign.h"

namespace kingfall {

StarBands starBands(int slot) {
  constexpr std::array<StarBands, slotsPerRound> bands{{
      {40'000, 50'000, 60'000},
      {70'000, 90'000, 110'000},
      {120'000, 140'000, 160'000},
      {160'000, 180'000, 200'000},
      {200'000, 220'000, 240'000},
  }};
  // Slots count from 1 and the array from 0; at throws std::out_of_range for a slot outside 1 to
  // 5.
  return bands.at(slot - 1);
}

Star starGrade(double score, const StarBands& bands) {
  // The highest comes first, since a gold score would pass the lower tests too. In slot 1, a score
  // of 55,000 misses 60,000 but reaches 50,000, and so earns silver.
  if (score >= bands.gold) return Star::gold;
  if (score >= bands.silver) return Star::silver;
  if (score >= bands.bronze) return Star::bronze;
  return Star::blank;
}

std::string starImage(Star star) {
  constexpr std::array images{"blank_star.png", "bronze_star.png", "silver_star.png",
                              "gold_star.png"};
  // The pictures stand in the order of Star's values, which index them.
  return images.at(static_cast<std::size_t>(star));
}

}  // namespace kingfall
