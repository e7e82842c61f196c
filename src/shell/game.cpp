/*
 * Registers with the runtime's director, under each scene's name, a function that makes that
 * scene. Those that pass news from one scene to another capture the game itself and so share one
 * gamestate_. A run then enters at the splash, or through startAt at a named scene, once the
 * record and the game state are ready for it.
 */
#include "shell/game.h"

#include <stdexcept>

#include "builder/castlebuilder.h"
#include "custom/castleplay.h"
#include "levels/campaign_battle.h"
#include "progress/fields.h"
#include "progress/scene_names.h"
#include "progress/sound_settings.h"
#include "shell/config.h"
#include "shell/loadmenu.h"
#include "shell/mainmenu.h"
#include "shell/reloader.h"
#include "versus/onevsone.h"

namespace kingfall {

// The functions registered here hold `this`, so the game must stay at one address for as long as
// they may be called.
Game::Game(const Host& host) : runtime_(host, screenConfig(host.device), saveFileName) {
  runtime_.ads.startSession(adSettings());

  Director& scenes = runtime_.scenes;
  scenes.add(scene::loadmenu, [](Stage& stage) { return std::make_unique<LoadMenu>(stage); });
  scenes.add(scene::mainmenu,
             [this](Stage& stage) { return std::make_unique<MainMenu>(stage, gamestate_); });
  scenes.add(scene::reloader,
             [this](Stage& stage) { return std::make_unique<Reloader>(stage, gamestate_); });
  scenes.add(scene::castlebuilder,
             [](Stage& stage) { return std::make_unique<CastleBuilder>(stage); });
  scenes.add(scene::castleplay,
             [this](Stage& stage) { return enterCastlePlay(stage, gamestate_); });
  scenes.add(scene::onevsone, [this](Stage& stage) { return enterOneVsOne(stage, gamestate_); });
  for (const CampaignLevel& level : campaign()) {
    // The level is held by reference, so the campaign's table must outlive the registered scenes.
    scenes.add(level.scene, [this, &level](Stage& stage) {
      return enterCampaignLevel(stage, gamestate_, level);
    });
  }
}

void Game::start() {
  runtime_.scenes.start(scene::loadmenu);
}

void Game::startAt(const std::string& scene) {
  // Checked before the record is touched, so an unknown name leaves it unchanged.
  if (!runtime_.scenes.knows(scene)) {
    throw std::runtime_error{"There is no scene named \"" + scene + "\""};
  }
  // The defaults go in before the sound settings are read, since syncAudioSettings passes over a
  // field that is absent.
  fillRecordDefaults(runtime_.data);
  fillLayoutDefaults(runtime_.data);
  syncAudioSettings(runtime_.data, gamestate_);
  runtime_.scenes.start(scene);
}

}  // namespace kingfall
