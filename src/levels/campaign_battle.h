#pragma once

#include <memory>

#include "battle/level.h"
#include "platform/core/stage.h"
#include "progress/campaign.h"
#include "progress/gamestate.h"

namespace kingfall {

Level levelOf(const CampaignLevel& entry);

// The level's battle. A victory keeps its best score and opens the next level; wins and losses
// count.
std::unique_ptr<Scene> enterCampaignLevel(Stage& stage, GameState& gamestate,
                                          const CampaignLevel& entry);

}  // namespace kingfall
