#include "builder/castlebuilder.h"

#include <algorithm>

#include "platform/core/director.h"
#include "progress/scene_names.h"

namespace kingfall {

using namespace std::chrono_literals;

namespace {

constexpr Size cornerButtonSize{52, 48};
constexpr double cornerButtonHeight = 0.1;  // of the screen, where their centres lie
constexpr double turfBelowCentre = 132;     // in the backdrop

}  // namespace

CastleBuilder::CastleBuilder(Stage& stage)
    : stage_(stage),
      editor_(stage),
      buildBg_(stage.view.add({"images/build_bg.png", {960, 640}, stage.screen.centre()})),
      king_(addKing()),
      stock_(addStock()),
      cornerButtons_(stage.view.addHiddenGroup()),
      instructionsDialog_(stage.view.addHiddenGroup()) {
  buildInstructions();
  addWayOut({"images/main_menu.png", {48, 48}, stage.screen.point(0.05, cornerButtonHeight)},
            "images/quit_building.png", scene::mainmenu);
  addWayOut(
      {"images/resumeBtn.png", cornerButtonSize, stage.screen.point(0.95, cornerButtonHeight)},
      "images/finished_building.png", scene::castleplay);
  stage.timers.after(1150ms, [this] { instructionsDialog_.visible = true; });
}

// On the turf beside the castle, facing it, a king of the castle's own scale: the battle's stands
// 73 units tall beside 32-unit bricks, and these cells are 24. Where the room between the castle
// and the screen's edge is too narrow for the gaps that he keeps on wider screens, he stands in the
// middle of it, and only a screen narrower than any device's would make him smaller.
Image& CastleBuilder::addKing() {
  constexpr Size battleKing{46, 73};
  constexpr double height = 55;
  constexpr Size size = battleKing.scaled(height / battleKing.height, height / battleKing.height);
  constexpr double gap = 3;
  constexpr double leastGap = 1;
  const Size screen = stage_.screen;
  const double turf = screen.centre().y + turfBelowCentre;
  const double castle = editor_.rightEdge();
  const double room = screen.width - castle;
  const double scale = std::min(1.0, (room - 2 * leastGap) / size.width);
  const Size drawn = size.scaled(scale, scale);
  const double left =
      room >= drawn.width + 2 * gap ? castle + gap : castle + (room - drawn.width) / 2;
  return stage_.view.addHidden({.path = "images/king1.png",
                                .size = drawn,
                                .at = {left + drawn.width / 2, turf},
                                .anchor = {0.5, 1},
                                .scale = {-1, 1}});
}

// The stock of bricks on the turf beside the king, where the backdrop was drawn to have it, or
// nearer him where the screen's edge would cut it; and not at all where it cannot stand whole
// between the two, a gap from each.
Image& CastleBuilder::addStock() {
  constexpr Size size{37, 36};
  constexpr double drawnLeft = 248.74;  // from the backdrop's centre
  constexpr double gap = 3;
  const Size screen = stage_.screen;
  const double kingsRight = king_.position.x + king_.size.width / 2;
  const double left = std::min(screen.centre().x + drawnLeft, screen.width - gap - size.width);
  Image& stock = stage_.view.add({.path = "images/build_stock.png",
                                  .size = size,
                                  .at = {left, screen.centre().y + turfBelowCentre},
                                  .anchor = {0, 1}});
  stock.visible = left >= kingsRight + gap;
  return stock;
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
  king_.visible = true;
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
