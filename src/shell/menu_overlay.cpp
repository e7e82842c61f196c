#include "shell/menu_overlay.h"

#include <array>

#include "progress/campaign.h"
#include "progress/sound_settings.h"

namespace kingfall {
namespace {

constexpr double panelShare = 0.9;

}  // namespace

Size tileSize(Size screen) {
  return {0.14 * screen.width, 0.14 * screen.width};
}

std::string numberButton(int number) {
  constexpr std::array words{"one", "two", "three", "four", "five"};
  return std::string{"button"} + words.at(number - 1) + ".png";
}

Group& addPage(Stage& stage, const std::string& folder, const std::string& background, Size size,
               Shape::TapHandler onClose) {
  Group& page = stage.view.addHiddenGroup();
  page.add({folder + background, size, stage.screen.centre()});
  page.add({folder + "closebtn.png", {52, 48}, {30, 27}})
      .onTap([&page, onClose = std::move(onClose)] {
        page.visible = false;
        onClose();
      });
  return page;
}

Group& addRoundPage(Stage& stage, int round, Shape::TapHandler onClose) {
  return addPage(stage, artFolder(round), "selection_bg.png",
                 stage.screen.scaled(panelShare, panelShare), std::move(onClose));
}

Group& addRoundChoice(Stage& stage, const std::function<void(int round)>& onChoice,
                      const std::function<void()>& onClose) {
  const Size panel = stage.screen.scaled(panelShare, panelShare);
  Group& page = addPage(stage, "images/", "selection_bg4.png", panel, [&stage, onClose] {
    stage.speaker.play(tapSound);
    onClose();
  });
  for (int round = 1; round <= roundCount; ++round) {
    const Vec2 offset = panel.point(round % 2 == 1 ? -0.25 : 0.25, round <= 2 ? -0.25 : 0.25);
    page.add({"images/" + numberButton(round), tileSize(stage.screen),
              stage.screen.centre() + offset})
        .onTap([&page, onChoice, round] {
          page.visible = false;
          onChoice(round);
        });
  }
  page.add({"images/round_title.png", {203, 62}, stage.screen.centre()});
  return page;
}

}  // namespace kingfall
