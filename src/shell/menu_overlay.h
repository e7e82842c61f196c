#pragma once

#include <functional>
#include <string>

#include "platform/core/stage.h"

// What the main menu's overlays have in common.
namespace kingfall {

// What an overlay may ask of the menu.
struct MenuActions {
  std::function<void()> closed;  // the overlay has given way to the title screen
  std::function<void(Image& button, const std::string& scene)> leave;
};

// The square of a numbered button or a lock, on a page that fills its share of the screen.
Size tileSize(Size screen);
// The image of the button with this number, from 1 to 5, without a folder.
std::string numberButton(int number);

// The music and sound toggles, which stay over the title screen and every page.
struct TogglePlaces {
  Vec2 music;
  Vec2 sound;
};
TogglePlaces togglePlaces(Size screen);
constexpr Size toggleSize{52, 48};

// Where a page lies: the screen's middle, at most this share of it, and clear of the toggles, the
// banner and the close button in the screen's corner, which all stand over it. Its contents keep
// the places and the proportions that they have on a page of the whole share, and shrink with it.
class PageBox {
 public:
  PageBox(Size screen, Size share);

  Vec2 centre() const { return centre_; }
  Size size() const { return size_; }
  // Where something falls that would stand at this point of the screen on a page of the whole
  // share.
  Vec2 place(Vec2 onScreen) const;
  double scale() const { return scale_; }
  Size scaled(Size size) const { return size.scaled(scale_, scale_); }

 private:
  Vec2 screenCentre_;
  Vec2 centre_;
  Size size_;
  Vec2 stretch_;  // of this box against the whole share
  double scale_;
};

// A hidden page with its background and, in the screen's corner, the button that hides it again.
Group& addPage(Stage& stage, const std::string& folder, const std::string& background,
               const PageBox& box, Shape::TapHandler onClose);
// The box of a round's pages, and one of them in the colours of a round.
PageBox roundPageBox(Size screen);
Group& addRoundPage(Stage& stage, int round, Shape::TapHandler onClose);

// A hidden page on which to choose one of the four rounds. It hides itself on any choice.
Group& addRoundChoice(Stage& stage, const std::function<void(int round)>& onChoice,
                      const std::function<void()>& onClose);

}  // namespace kingfall
