/*
 * Builds the choice of a round and, for each round, a page with its level buttons. Choosing a
 * round shows its page, and a tap on a level's button passes that level's scene to the menu's
 * leave callback. The handlers capture this object, so it must stay in place while they may run.
 */
#include "shell/level_selection.h"

#include <array>

#include "progress/campaign.h"

namespace kingfall {
namespace {

constexpr std::array<const char*, roundCount> lockImages{
    "images/lock.png", "images/black_lock.png", "images/copper_lock.png", "images/white_lock.png"};

}  // namespace

LevelSelection::LevelSelection(Stage& stage, const MenuActions& menu)
    : roundSelectPanel_(addRoundChoice(
          stage, [this](int round) { levelSelectPanels_[round - 1]->visible = true; },
          menu.closed)) {
  // Pages are added in the order of the rounds, because the handler above finds round 1 at index
  // 0, round 2 at index 1 and so on.
  for (int round = 1; round <= roundCount; ++round) {
    levelSelectPanels_.push_back(&addLevelSelectPanel(stage, menu, round));
  }
}

Group& LevelSelection::addLevelSelectPanel(Stage& stage, const MenuActions& menu, int round) {
  const Size screen = stage.screen;
  const PageBox box = roundPageBox(screen);
  Group& panel = addRoundPage(stage, round, [this] { open(); });
  panel.add({.path = artFolder(round) + "levelsButton2.png",
             .size = box.scaled(screen.scaled(0.8, 0.4)),
             .at = box.place(screen.point(0.5, 0.29)),
             .scale = {0.7, 0.7}});

  const Size tile = box.scaled(tileSize(screen));
  for (const CampaignLevel& level : levelsOfRound(round)) {
    // Slot 3 is the middle: slots 1 to 5 stand at 0.18, 0.34, 0.5, 0.66 and 0.82 of the width.
    const Vec2 at = box.place(screen.point(0.5 + 0.16 * (level.slot - 3), 0.59));
    Image& button = panel.add({artFolder(round) + numberButton(level.slot), tile, at});
    button.onTap([&button, &level, leave = menu.leave] { leave(button, level.scene); });
    // A level without a lock field is always open, so it gets no lock picture and its button is
    // left as added.
    if (!level.lockKey) continue;

    const auto lock = stage.data.get(level.lockKey);
    // With the field absent, neither the button nor the lock shows.
    button.visible = lock == 1;
    panel.add({lockImages[round - 1], tile, at}).visible = lock == 0;
  }
  return panel;
}

}  // namespace kingfall
