#include "battle/score_popup.h"

#include <algorithm>
#include <cmath>

namespace kingfall {
namespace {

constexpr Size popupSize{72, 18};
constexpr double gap = 2;
constexpr int opaqueSteps = 50;
constexpr int fadingSteps = 9;

bool overlap(Vec2 one, Vec2 other) {
  return std::abs(one.x - other.x) < popupSize.width &&
         std::abs(one.y - other.y) < popupSize.height + gap;
}

}  // namespace

ScorePopups::ScorePopups(Stage& stage) : stage_(stage), layer_(stage.hud.add<Group>()) {
  layer_.moveWith(stage.view);
}

void ScorePopups::spawn(const std::string& image, Vec2 spot, Popup kind) {
  const Vec2 drift{kind == Popup::gain ? -1.0 : 1.0, -1};
  const int steps = opaqueSteps + (kind == Popup::fadingLoss ? fadingSteps : 0);
  stage_.timers.after(5ms, [=, this] {
    const Vec2 start = clearPlace(belowTheTop(spot + drift * 16, steps));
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

// Low enough that the drift ends whole on the screen, with the camera where it stands.
Vec2 ScorePopups::belowTheTop(Vec2 at, int steps) const {
  const double screenTop = -stage_.view.position.y;
  at.y = std::max(at.y, screenTop + popupSize.height / 2 + steps);
  return at;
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
