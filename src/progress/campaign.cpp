/*
 * Holds the fixed table of campaign levels and answers lookups on it: by round, by scene name, and
 * by what comes after a level. The table's order carries meaning, since positions are computed
 * from round and slot, both counted from 1; a row out of place would break both the slices and the
 * succession. Results point into this constant table, so they stay valid and need no freeing.
 */
#include "progress/campaign.h"

#include <algorithm>
#include <array>

#include "progress/fields.h"

namespace kingfall {
namespace {

// The fields' names are in players' save files, irregular as they are: "6" and "7" without the "a"
// belong to the extra modes.
constexpr std::array<CampaignLevel, std::size_t{roundCount} * slotsPerRound> levels{{
    {"level1", 1, 1, "new_level_1_score", nullptr},
    {"level2", 1, 2, "new_level_2_score", "level_2_lock"},
    {"level3", 1, 3, "new_level_3_score", "level_3_lock"},
    {"level4", 1, 4, "new_level_4_score", "level_4_lock"},
    {"level5", 1, 5, "new_level_5_score", "level_5_lock"},
    {"second_level1", 2, 1, "level_6a_score", "level_6a_lock"},
    {"second_level2", 2, 2, "level_7a_score", "level_7a_lock"},
    {"second_level3", 2, 3, "level_8_score", "level_8_lock"},
    {"second_level4", 2, 4, "level_9_score", "level_9_lock"},
    {"second_level5", 2, 5, "level_10_score", "level_10_lock"},
    {"third_level1", 3, 1, "level_11_score", "level_11_lock"},
    {"third_level2", 3, 2, "level_12_score", "level_12_lock"},
    {"third_level3", 3, 3, "level_13_score", "level_13_lock"},
    {"third_level4", 3, 4, "level_14_score", "level_14_lock"},
    {"third_level5", 3, 5, "level_15_score", "level_15_lock"},
    {"fourth_level1", 4, 1, "level_16_score", "level_16_lock"},
    {"fourth_level2", 4, 2, "level_17_score", "level_17_lock"},
    {"fourth_level3", 4, 3, "level_18_score", "level_18_lock"},
    {"fourth_level4", 4, 4, "level_19_score", "level_19_lock"},
    {"fourth_level5", 4, 5, "level_20_score", "level_20_lock"},
}};

const CampaignLevel* following(const CampaignLevel& level) {
  // As slots count from 1, this is already the index of the next row: round 1, slot 5 gives 5,
  // which is "second_level1".
  const std::size_t next = (level.round - 1) * slotsPerRound + level.slot;
  return next < levels.size() ? &levels[next] : nullptr;
}

}  // namespace

std::span<const CampaignLevel> campaign() {
  return levels;
}

// The round must lie between 1 and roundCount, as nothing here checks it.
std::span<const CampaignLevel> levelsOfRound(int round) {
  return campaign().subspan(std::size_t{slotsPerRound} * (round - 1), slotsPerRound);
}

const CampaignLevel* findCampaignLevel(std::string_view scene) {
  const auto* found = std::ranges::find(levels, scene, &CampaignLevel::scene);
  return found == levels.end() ? nullptr : found;
}

const CampaignLevel* nextInRound(const CampaignLevel& level) {
  // Stops at the round's last slot, though the table goes on.
  return level.slot < slotsPerRound ? following(level) : nullptr;
}

const char* unlockKey(const CampaignLevel& level) {
  // Crosses rounds, unlike nextInRound: "level5" yields "level_6a_lock", and the table's last
  // level the extra modes' key.
  const CampaignLevel* next = following(level);
  return next ? next->lockKey : field::extraModesLock;
}

std::string artFolder(int round) {
  // Only the first round's folder has no number; round 2 gives "images2/".
  return round == 1 ? "images/" : "images" + std::to_string(round) + "/";
}

}  // namespace kingfall
