#include "shell/menu_overlay.h"

#include <algorithm>
#include <array>

#include "platform/core/ads.h"
#include "progress/campaign.h"
#include "progress/sound_settings.h"

namespace kingfall {
namespace {

constexpr double panelShare = 0.9;
constexpr Size closeButtonSize{52, 48};
constexpr Vec2 closeButtonAt{30, 27};
// Between a page's frame and what stands over it.
constexpr double gap = 2;

bool overlapInX(double centre, double halfWidth, double left, double right) {
  return centre + halfWidth > left && centre - halfWidth < right;
}

}  // namespace

Size tileSize(Size screen) {
  return {0.14 * screen.width, 0.14 * screen.width};
}

std::string numberButton(int number) {
  constexpr std::array words{"one", "two", "three", "four", "five"};
  return std::string{"button"} + words.at(number - 1) + ".png";
}

// Side by side in the corner beside the banner. The narrowest screens have room there for only
// one, so there the two flank the banner; anywhere higher they would sit on the backdrop's guns.
TogglePlaces togglePlaces(Size screen) {
  const Vec2 sound = screen.point(1, 1) - Vec2{27, 25};
  const bool roomForBoth = screen.width >= 512;
  return {roomForBoth ? sound - Vec2{52, 0} : screen.point(0, 1) + Vec2{27, -25}, sound};
}

// The top stays where the whole share has it. The sides keep clear of the close button, and so of
// the toggles where they flank the banner; the bottom keeps above the banner, and above the
// toggles where they stand side by side within the page's width.
PageBox::PageBox(Size screen, Size share) : screenCentre_(screen.centre()) {
  const Size whole = screen.scaled(share.width, share.height);
  const double closeButtonRight = closeButtonAt.x + closeButtonSize.width / 2;
  const double left = std::max((screen.width - whole.width) / 2, closeButtonRight + gap);
  const double right = screen.width - left;
  const double top = (screen.height - whole.height) / 2;
  double bottom = std::min(top + whole.height, screen.height - AdClient::bannerSize.height - gap);
  const TogglePlaces toggles = togglePlaces(screen);
  for (const Vec2 toggle : {toggles.music, toggles.sound}) {
    if (overlapInX(toggle.x, toggleSize.width / 2, left, right)) {
      bottom = std::min(bottom, toggle.y - toggleSize.height / 2 - gap);
    }
  }
  centre_ = {screen.width / 2, (top + bottom) / 2};
  size_ = {right - left, bottom - top};
  stretch_ = {size_.width / whole.width, size_.height / whole.height};
  scale_ = std::min(stretch_.x, stretch_.y);
}

Vec2 PageBox::place(Vec2 onScreen) const {
  const Vec2 offset = onScreen - screenCentre_;
  return centre_ + Vec2{offset.x * stretch_.x, offset.y * stretch_.y};
}

Group& addPage(Stage& stage, const std::string& folder, const std::string& background,
               const PageBox& box, Shape::TapHandler onClose) {
  Group& page = stage.view.addHiddenGroup();
  page.add({folder + background, box.size(), box.centre()});
  page.add({folder + "closebtn.png", closeButtonSize, closeButtonAt})
      .onTap([&page, onClose = std::move(onClose)] {
        page.visible = false;
        onClose();
      });
  return page;
}

PageBox roundPageBox(Size screen) {
  return {screen, {panelShare, panelShare}};
}

Group& addRoundPage(Stage& stage, int round, Shape::TapHandler onClose) {
  return addPage(stage, artFolder(round), "selection_bg.png", roundPageBox(stage.screen),
                 std::move(onClose));
}

Group& addRoundChoice(Stage& stage, const std::function<void(int round)>& onChoice,
                      const std::function<void()>& onClose) {
  const PageBox box = roundPageBox(stage.screen);
  Group& page = addPage(stage, "images/", "selection_bg4.png", box, [&stage, onClose] {
    stage.speaker.play(tapSound);
    onClose();
  });
  for (int round = 1; round <= roundCount; ++round) {
    const Vec2 offset = box.size().point(round % 2 == 1 ? -0.25 : 0.25, round <= 2 ? -0.25 : 0.25);
    page.add({"images/" + numberButton(round), box.scaled(tileSize(stage.screen)),
              box.centre() + offset})
        .onTap([&page, onChoice, round] {
          page.visible = false;
          onChoice(round);
        });
  }
  page.add({"images/round_title.png", box.scaled({203, 62}), box.centre()});
  return page;
}

}  // namespace kingfall
