#include "battle/score_popup.h"

#include <algorithm>
#include <cmath>

namespace kingfall {

using namespace std::chrono_literals;

namespace {

constexpr Size popupSize{72, 18};
constexpr double gap = 2;
constexpr int opaqueSteps = 50;
constexpr int fadingSteps = 9;

struct Box {
  Vec2 low;
  Vec2 high;
};

// Unturned, as the head-up display's shapes are, and widened by half a popup and the gap all round:
// the places where a popup's centre would touch the shape.
Box reachOf(const Shape& shape) {
  const Vec2 margin = popupSize.centre() + Vec2{gap, gap};
  const auto corners = shape.corners();
  Box box{corners[0], corners[0]};
  for (const Vec2 corner : corners) {
    box.low = {std::min(box.low.x, corner.x), std::min(box.low.y, corner.y)};
    box.high = {std::max(box.high.x, corner.x), std::max(box.high.y, corner.y)};
  }
  return {box.low - margin, box.high + margin};
}

bool overlap(Vec2 one, Vec2 other) {
  return std::abs(one.x - other.x) < popupSize.width &&
         std::abs(one.y - other.y) < popupSize.height + gap;
}

}  // namespace

ScorePopups::ScorePopups(Stage& stage) : stage_(stage), layer_(stage.root.add<Group>()) {
  layer_.moveWith(stage.view);
  stage.hud.toFront();
}

void ScorePopups::keepClearOf(const Shape& shape) {
  clearOf_.push_back(&shape);
}

void ScorePopups::spawn(const std::string& image, Vec2 spot, Popup kind) {
  const Vec2 drift{kind == Popup::gain ? -1.0 : 1.0, -1};
  const int steps = opaqueSteps + (kind == Popup::fadingLoss ? fadingSteps : 0);
  stage_.timers.after(5ms, [=, this] {
    const Vec2 start = clearPlace(onTheScreen(spot + drift * 16, drift * steps));
    const auto popup = hold(layer_.add({image, popupSize, start}));
    live_.push_back(popup);
    stage_.timers.repeat(50ms, steps, [=, this](int step) {
      popup->position += drift;
      if (step > opaqueSteps) popup->alpha -= 0.1;
      if (step == steps) {
        popup->remove();
        std::erase(live_, popup);
      }
    });
  });
}

// With the camera where it stands: as far in from the sides as the whole drift needs, low enough
// that it ends below the screen's top, and lower still where it would pass over what the head-up
// display has up there.
Vec2 ScorePopups::onTheScreen(Vec2 at, Vec2 travel) const {
  const Vec2 camera = stage_.view.position;
  const Vec2 half = popupSize.centre();
  Vec2 start = at + camera;

  const double left = std::min(start.x, start.x + travel.x) - half.x;
  const double right = std::max(start.x, start.x + travel.x) + half.x;
  if (left < 0) {
    start.x -= left;
  } else if (right > stage_.screen.width) {
    start.x -= right - stage_.screen.width;
  }
  const double rise = -travel.y;
  start.y = std::max(start.y, half.y + rise);

  // The drift goes as far sideways as up. Each move goes lower, below a box that the popup would
  // cross, and a popup below a box stays so lower down, so the search ends.
  const double sideways = travel.x > 0 ? 1 : -1;
  for (bool moved = true; moved;) {
    moved = false;
    for (const Shape* shape : clearOf_) {
      const Box reach = reachOf(*shape);
      // From how far up the drift to how far up it the popup stands within the box's width.
      const double one = (reach.low.x - start.x) * sideways;
      const double other = (reach.high.x - start.x) * sideways;
      const double first = std::max(0.0, std::min(one, other));
      const double last = std::min(rise, std::max(one, other));
      if (first < last && start.y - last < reach.high.y && start.y - first > reach.low.y) {
        start.y = reach.high.y + last;
        moved = true;
      }
    }
  }
  return start - camera;
}

// Each move goes lower, below a popup that is in the way, so the search ends. Where the sum is
// rounded down to where the picture already stands, it counts as below.
Vec2 ScorePopups::clearPlace(Vec2 at) const {
  for (bool moved = true; moved;) {
    moved = false;
    for (const auto& popup : live_) {
      const double below = popup->position.y + popupSize.height + gap;
      if (overlap(at, popup->position) && below > at.y) {
        at.y = below;
        moved = true;
      }
    }
  }
  return at;
}

}  // namespace kingfall
