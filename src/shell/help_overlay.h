#pragma once

#include "progress/gamestate.h"
#include "shell/menu_overlay.h"

namespace kingfall {

// Behind Help: the player's statistics, and the ways to the two-player battle and the builder.
class HelpOverlay {
 public:
  HelpOverlay(Stage& stage, GameState& gamestate, const MenuActions& menu);

  void open() { page_.visible = true; }

 private:
  void addStatistic(int row, const std::string& label, const std::string& value);
  Image& addMode(double x, Picture label, const std::string& button);

  Stage& stage_;
  PageBox box_;
  Group& page_;
};

}  // namespace kingfall
