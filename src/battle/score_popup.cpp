#include "battle/score_popup.h"

namespace kingfall {
namespace {

constexpr int opaqueSteps = 50;
constexpr int fadingSteps = 9;

}  // namespace

void spawnScorePopup(Stage& stage, const std::string& image, Vec2 spot, Popup kind) {
  const Vec2 drift{kind == Popup::gain ? -1.0 : 1.0, -1};
  const int steps = opaqueSteps + (kind == Popup::fadingLoss ? fadingSteps : 0);
  stage.timers.after(5ms, [=, &stage] {
    const auto popup = hold(stage.view.add({image, {72, 18}, spot + drift * 16}));
    stage.timers.repeat(50ms, steps, [=](int step) {
      popup->position += drift;
      if (step > opaqueSteps) popup->alpha -= 0.1;
      if (step == steps) popup->remove();
    });
  });
}

}  // namespace kingfall
