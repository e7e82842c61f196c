/*
 * Builds lists of scene names, each from the one before: the campaign's levels, then those with
 * two more battles, then those with four scenes besides. A level added to campaign() so reaches
 * all three, ahead of the extra names.
 */
#pragma once

#include <string>
#include <vector>

#include "progress/campaign.h"

namespace kingfall {

inline std::vector<std::string> campaignScenes() {
  std::vector<std::string> scenes;
  for (const CampaignLevel& level : campaign()) scenes.emplace_back(level.scene);
  return scenes;
}

inline std::vector<std::string> battleScenes() {
  std::vector<std::string> scenes = campaignScenes();
  scenes.insert(scenes.end(), {"castleplay", "onevsone"});
  return scenes;
}

inline std::vector<std::string> allScenes() {
  std::vector<std::string> scenes = battleScenes();
  scenes.insert(scenes.end(), {"loadmenu", "mainmenu", "reloader", "castlebuilder"});
  return scenes;
}

// Names each case of a test after its scene.
constexpr auto sceneName = [](const auto& test) { return test.param; };

}  // namespace kingfall
