#pragma once

#include <string>

#include "platform/core/ads.h"
#include "platform/core/stage.h"
#include "progress/gamestate.h"

namespace kingfall {

struct Route {
  std::string scene;
  Time fade = std::chrono::milliseconds{500};
};

// Where the reloader leads after `previousScene`: the main menu, if nowhere else.
Route reloadRoute(const std::string& previousScene, const GameState& gamestate);

// Stands between two battles for seven seconds, with the full-screen advertisement.
class Reloader : public Scene {
 public:
  Reloader(Stage& stage, const GameState& gamestate);

 private:
  Ad interstitialAd_;
};

}  // namespace kingfall
