/*
 * Builds the Help page in the constructor: three rows of statistics from the record, above two
 * tiles that lead to other modes. Figures and locks are read at that moment, so open only shows
 * the page, and a later change to the record does not reach it. Leaving and closing go through the
 * callbacks in MenuActions.
 */
#include "shell/help_overlay.h"

#include "progress/fields.h"
#include "progress/format_thousands.h"
#include "progress/scene_names.h"
#include "progress/sound_settings.h"

namespace kingfall {
namespace {

// Between a label and its figure, at the least: about a space at the figure's size.
constexpr double figureSpacing = 12;

}  // namespace

HelpOverlay::HelpOverlay(Stage& stage, GameState& gamestate, const MenuActions& menu)
    : stage_(stage),
      box_(stage.screen, {0.945, 0.9}),
      page_(addPage(stage, "images/", "selection_bg2.png", box_, [&stage, closed = menu.closed] {
        stage.speaker.play(tapSound);
        closed();
      })) {
  const auto number = [&](const char* name) { return plainNumber(stage.data.valueOf(name)); };
  addStatistic(0, "BLOCKS BROKEN", number(field::blocksBroken));
  addStatistic(1, "WINS/LOSSES", number(field::wins) + "/" + number(field::loss));
  addStatistic(2, "CUSTOM HIGH SCORE", number(field::customBest));

  Image& versus = addMode(0.33, {"images/versus.png", {115, 25}}, "images/onevsone.png");
  // The handler keeps its own copy of leave, since menu is a reference that may not last until the
  // tap.
  versus.onTap([&versus, &gamestate, leave = menu.leave] {
    // Set before leaving, so that the scene that follows finds it.
    gamestate.level = GameState::twoPlayerLevel;
    leave(versus, scene::onevsone);
  });
  Image& build = addMode(0.67, {"images/custom.png", {116, 25}}, "images/build_button.png");
  build.onTap([&build, leave = menu.leave] { leave(build, scene::castlebuilder); });
}

// A figure too long for the room beside its label, as the record's largest are, shrinks to fit.
void HelpOverlay::addStatistic(int row, const std::string& label, const std::string& value) {
  // Rows 0, 1 and 2 stand at 0.19, 0.31 and 0.43 of the screen's height, before the box places
  // them.
  const double y = 0.19 + 0.12 * row;
  auto& name = page_.add<Text>(stage_.font, label, box_.scale() * 22, white);
  name.outline = Outline::soft;
  name.anchor = {0, 0.5};
  name.position = box_.place(stage_.screen.point(0.085, y));
  const double fontSize = box_.scale() * 35;
  auto& figure = page_.add<Text>(stage_.font, formatThousands(value), fontSize, white);
  figure.outline = Outline::soft;
  figure.anchor = {1, 0.5};
  figure.position = box_.place(stage_.screen.point(0.915, y));
  // The label is placed by its left edge and the figure by its right, so the distance between the
  // two, less the label's width and the spacing, is what the figure may fill.
  const double room =
      figure.position.x - (name.position.x + name.size.width) - box_.scale() * figureSpacing;
  if (figure.size.width > room) {
    // Width grows about in step with the font size: with room for 150, a figure 200 wide is set
    // again at three quarters of its size.
    figure.set(figure.content(), fontSize * room / figure.size.width);
  }
}

// Within the page, and so clear of the banner.
Image& HelpOverlay::addMode(double x, Picture label, const std::string& button) {
  const Size tile = box_.scaled(tileSize(stage_.screen));
  const Vec2 at = box_.place(stage_.screen.point(x, 0.755));
  label.size = box_.scaled(label.size);
  // Lifts the label from the tile's centre to 14 scaled units above its top edge.
  label.at = at - Vec2{0, tile.height / 2 + box_.scale() * 14};
  page_.add(label);

  const auto lock = stage_.data.get(field::extraModesLock);
  // The lock and the button share one place, and the record's field chooses between them: 0 shows
  // the lock and 1 the button. With the field absent or at another value, neither shows.
  page_.add({"images/lock.png", tile, at}).visible = lock == 0;
  Image& entry = page_.add({button, tile, at});
  entry.visible = lock == 1;
  return entry;
}

}  // namespace kingfall
