#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/image.h"

namespace kingfall {

// A picture of the head-up display, whose place, and maybe size, follow the screen's size.
struct ScreenPicture {
  std::string path;
  Size size;  // in content units, or
  // In fractions of the screen, or with no width, of its height, in the shape of `size` and no
  // larger.
  Size share;
  Vec2 place{0.5, 0.5};
  double alpha = 1;
  // A box in the screen's top-left corner that it keeps out of. Where it would reach into it, it
  // shrinks, keeping its shape, until it lies beside the box about its own middle, or below the
  // box on its own bottom edge, whichever leaves it the larger.
  Size clearOfCorner;

  Picture on(Size screen) const {
    Size drawn = sizeOn(screen);
    Vec2 at = screen.point(place.x, place.y);
    const double bottom = at.y + drawn.height / 2;
    if (at.x - drawn.width / 2 < clearOfCorner.width &&
        bottom - drawn.height < clearOfCorner.height) {
      const double beside = (at.x - clearOfCorner.width) / (drawn.width / 2);
      const double below = (bottom - clearOfCorner.height) / drawn.height;
      drawn = drawn.scaled(std::max(beside, below), std::max(beside, below));
      if (below > beside) at.y = bottom - drawn.height / 2;
    }
    return {.path = path, .size = drawn, .at = at, .alpha = alpha};
  }

  Size sizeOn(Size screen) const {
    if (share == Size{}) return size;
    if (share.width > 0) return screen.scaled(share.width, share.height);
    const double scale = std::min(1.0, screen.height * share.height / size.height);
    return size.scaled(scale, scale);
  }
};

// The usual frame of a panel, in a round's colours.
inline ScreenPicture panelFrame(const std::string& folder) {
  return {.path = folder + "selection_bg.png", .share = {0.6, 0.6}, .alpha = 0.95};
}

inline ScreenPicture okButton(const std::string& path, double height) {
  return {.path = path, .size = {64, 48}, .place = {0.5, height}};
}

enum class Veil { none, dimmed };

// Something to read, which stays until its OK is tapped.
struct Notice {
  std::optional<ScreenPicture> frame;
  Veil veil = Veil::none;
  std::vector<ScreenPicture> pictures;
  ScreenPicture ok;
};

}  // namespace kingfall
