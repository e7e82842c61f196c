#include "builder/castlebuilder.h"

#include "platform/director.h"
#include "progress/scene_names.h"

namespace kingfall {

CastleBuilder::CastleBuilder(Stage& stage)
    : stage_(stage),
      editor_(stage),
      buildBg_(stage.view.add({"images/build_bg.png", {960, 640}, stage.screen.centre()})),
      cornerButtons_(stage.view.addHiddenGroup()),
      instructionsDialog_(stage.view.addHiddenGroup()) {
  buildInstructions();
  addWayOut({"images/main_menu.png", {48, 48}, stage.screen.point(0.05, 0.1)},
            "images/quit_building.png", scene::mainmenu);
  addWayOut({"images/resumeBtn.png", {52, 48}, stage.screen.point(0.95, 0.1)},
            "images/finished_building.png", scene::castleplay);
  stage.timers.after(1150ms, [this] { instructionsDialog_.visible = true; });
}

void CastleBuilder::buildInstructions() {
  const Size screen = stage_.screen;
  Group& dialog = instructionsDialog_;
  dialog.add({"images/selection_bg.png", screen.scaled(0.8925, 0.85), screen.centre()});
  dialog.add({"images/ok_button.png", {64, 48}, screen.point(0.5, 0.925)}).onTap([this] {
    dismissInstructions();
  });
  dialog.add({"images/build_explain.png", screen.scaled(0.8075, 0.6), screen.point(0.5, 0.55)});
  dialog.add({"images/custom_title.png", {380, 85}, screen.point(0.5, 0.13)});
}

void CastleBuilder::dismissInstructions() {
  instructionsDialog_.visible = false;
  buildBg_.toBack();
  cornerButtons_.visible = true;
  editor_.open();
}

void CastleBuilder::addWayOut(const Picture& button, const std::string& question,
                              const std::string& scene) {
  Group& dialog = stage_.view.addHiddenGroup();
  // Nothing of the castle peeps out round the question, nor takes a tap unseen.
  const auto setOpen = [this, &dialog](bool open) {
    dialog.visible = open;
    cornerButtons_.visible = !open;
    editor_.setVisible(!open);
  };
  cornerButtons_.add(button).onTap([setOpen] { setOpen(true); });

  // The heading sits on the panel's top edge, as on every other page.
  const Size screen = stage_.screen;
  dialog.add({"images/selection_bg.png", screen.scaled(0.6, 0.6), screen.centre()}).alpha = 0.95;
  dialog.add({"images/custom.png", {211, 45}, screen.point(0.5, 0.2)});
  const Vec2 edge = screen.point(0.5, 0.8);
  dialog.add({"images/yes_button.png", {80, 48}, edge - Vec2{42, 0}}).onTap([this, scene] {
    stage_.scenes.goTo(scene);
  });
  dialog.add({"images/no_button.png", {80, 48}, edge + Vec2{42, 0}}).onTap([setOpen] {
    setOpen(false);
  });
  dialog.add({question, screen.scaled(0.48, 0.24), screen.centre()});
}

}  // namespace kingfall
