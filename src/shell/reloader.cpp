/*
 * Shows an interstitial ad for seven seconds, then goes to the scene that reloadRoute picks from
 * the previous scene and the game state.
 */
#include "shell/reloader.h"

#include "platform/core/director.h"
#include "progress/campaign.h"
#include "progress/scene_names.h"

namespace kingfall {

using namespace std::chrono_literals;

Route reloadRoute(const std::string& previousScene, const GameState& gamestate) {
  if (const CampaignLevel* level = findCampaignLevel(previousScene)) {
    // An unset restart equals neither true nor false, so it falls through to the checks below, as
    // does false on a level with none after it in its round.
    if (gamestate.restart == true) return {previousScene};
    const CampaignLevel* next = nextInRound(*level);
    if (gamestate.restart == false && next) return {next->scene, 50ms};
  }
  if (previousScene == scene::castleplay && gamestate.restart.has_value()) {
    return {*gamestate.restart ? scene::castleplay : scene::castlebuilder};
  }
  if (previousScene == scene::onevsone && gamestate.level == GameState::twoPlayerLevel) {
    return {scene::onevsone};
  }
  return {scene::mainmenu};
}

Reloader::Reloader(Stage& stage, const GameState& gamestate)
    : interstitialAd_(stage.ads, AdClient::Format::interstitial) {
  interstitialAd_.show();
  stage.timers.after(7000ms, [this, &stage, &gamestate] {
    interstitialAd_.hide();
    // Read when the timer fires, not when it is set.
    const Route route = reloadRoute(stage.scenes.previous(), gamestate);
    stage.scenes.goTo(route.scene, route.fade);
  });
}

}  // namespace kingfall
