#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kingfall {

constexpr int roundCount = 4;
constexpr int slotsPerRound = 5;

struct CampaignLevel {
  const char* scene;
  int round;             // from 1
  int slot;              // from 1
  const char* scoreKey;  // the record's field for the best score
  const char* lockKey;   // the field that holds 1 once the level is open; null if it always is
};

std::span<const CampaignLevel> campaign();
std::span<const CampaignLevel> levelsOfRound(int round);
// Null for a scene outside the campaign.
const CampaignLevel* findCampaignLevel(std::string_view scene);

// Null for the last level of a round.
const CampaignLevel* nextInRound(const CampaignLevel& level);
// The field that a victory in the level sets to 1.
const char* unlockKey(const CampaignLevel& level);

// Where the round's own pictures lie, with its closing slash.
std::string artFolder(int round);

}  // namespace kingfall
