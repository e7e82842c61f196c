#pragma once

#include <string>

#include "builder/slot_editor.h"
#include "platform/core/stage.h"

namespace kingfall {

// The editor of the custom castle, with its instructions and its two ways out.
class CastleBuilder : public Scene {
 public:
  explicit CastleBuilder(Stage& stage);

 private:
  Image& addKing();
  Image& addStock();
  void buildInstructions();
  void dismissInstructions();
  // A corner button that opens a question, whose yes leads to the scene.
  void addWayOut(const Picture& button, const std::string& question, const std::string& scene);

  Stage& stage_;
  SlotEditor editor_;
  Image& buildBg_;
  Image& king_;   // shown with the castle, since a page would cut him
  Image& stock_;  // of bricks beside the king, shown only where it stands whole
  Group& cornerButtons_;
  Group& instructionsDialog_;
};

}  // namespace kingfall
