#pragma once

#include <functional>
#include <string>

#include "platform/stage.h"

// What the main menu's overlays have in common.
namespace kingfall {

// What an overlay may ask of the menu.
struct MenuActions {
  std::function<void()> closed;  // the overlay has given way to the title screen
  std::function<void(Image& button, const std::string& scene)> leave;
};

// The square of a numbered button or a lock.
Size tileSize(Size screen);
// The image of the button with this number, from 1 to 5, without a folder.
std::string numberButton(int number);

// A hidden page with its background and, in the screen's corner, the button that hides it again.
Group& addPage(Stage& stage, const std::string& folder, const std::string& background, Size size,
               Shape::TapHandler onClose);
// The same in the colours of a round.
Group& addRoundPage(Stage& stage, int round, Shape::TapHandler onClose);

// A hidden page on which to choose one of the four rounds. It hides itself on any choice.
Group& addRoundChoice(Stage& stage, const std::function<void(int round)>& onChoice,
                      const std::function<void()>& onClose);

}  // namespace kingfall
