#pragma once

#include <vector>

#include "shell/menu_overlay.h"

namespace kingfall {

// Behind Scores: the choice of a round, then its five best scores with their stars.
class ScoreBoard {
 public:
  ScoreBoard(Stage& stage, const MenuActions& menu);

  void open() { roundChoice_.visible = true; }

 private:
  Group& addBoard(Stage& stage, int round);

  Group& roundChoice_;
  std::vector<Group*> boards_;
};

}  // namespace kingfall
