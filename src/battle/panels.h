#pragma once

#include <functional>
#include <vector>

#include "battle/level.h"
#include "battle/score.h"
#include "platform/core/stage.h"

namespace kingfall {

// The panels over the field, one at a time: notices, the pause panel and the two result panels.
class Panels {
 public:
  Panels(Stage& stage, const Level& level, std::function<void(PanelButton)> onButton);

  // Asks for the pictures of the panel at the end, to be decoded while the battle ends.
  void expectResult(const Finale& finale);
  void showNotice(const Notice& notice, const std::function<void()>& onOk);
  void showPause();
  void showResult(const Finale& finale, Score& score, bool newHighScore);
  void close();
  // Something drawn over the panels' place, which must not cover them.
  void hideWhileOpen(Node& node) { hiddenWhileOpen_.push_back(&node); }

 private:
  void expectPictures();
  void expectNotice(const Notice& notice);
  void expectButtons(const std::vector<PanelButton>& buttons);
  void open(Veil veil);
  void addButtons(const std::vector<PanelButton>& buttons, double belowCentre, double side);
  void addResultButtons(const Finale& finale, Size panel);

  Stage& stage_;
  const Level& level_;
  std::function<void(PanelButton)> onButton_;
  Group& frames_;
  Image& transparentBg_;
  Group& contents_;
  std::vector<Node*> hiddenWhileOpen_;
};

}  // namespace kingfall
