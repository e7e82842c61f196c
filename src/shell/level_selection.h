#pragma once

#include <vector>

#include "shell/menu_overlay.h"

namespace kingfall {

// Behind Play: the choice of a round, then of one of its open levels.
class LevelSelection {
 public:
  LevelSelection(Stage& stage, const MenuActions& menu);

  void open() { roundSelectPanel_.visible = true; }

 private:
  Group& addLevelSelectPanel(Stage& stage, const MenuActions& menu, int round);

  Group& roundSelectPanel_;
  std::vector<Group*> levelSelectPanels_;
};

}  // namespace kingfall
