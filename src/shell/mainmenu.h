#pragma once

#include <optional>

#include "platform/core/ads.h"
#include "progress/sound_settings.h"
#include "shell/help_overlay.h"
#include "shell/level_selection.h"
#include "shell/score_board.h"

namespace kingfall {

// The title screen with its three buttons and its toggles. Entering it completes the record and
// clears the custom castle.
class MainMenu : public Scene {
 public:
  MainMenu(Stage& stage, GameState& gamestate);

 private:
  void addMusicToggle(Vec2 at);
  void applyMusicSetting();
  void showTitleScreen();
  void coverTitleScreen();
  void leave(Image& button, const std::string& scene);

  Stage& stage_;
  GameState& gamestate_;
  Ad adBanner_;
  Image* castles_ = nullptr;
  Image* mainTitle_ = nullptr;
  Image* playBtn_ = nullptr;
  Image* scoreBtn_ = nullptr;
  Image* helpBtn_ = nullptr;
  Image* musicBtn_ = nullptr;
  Image* musicmuteBtn_ = nullptr;
  std::optional<SoundToggle> soundToggle_;
  std::optional<LevelSelection> levelSelection_;
  std::optional<ScoreBoard> scoreBoard_;
  std::optional<HelpOverlay> helpOverlay_;
};

}  // namespace kingfall
