#include "battle/gunners/control_pad.h"

namespace kingfall {
namespace {

constexpr Time tiltPeriod = 50ms;
// More than one step a frame would make the tank unsteerable.
constexpr Time drivePeriod = framePeriod;

}  // namespace

ControlPad::ControlPad(Stage& stage, Group& parent, const std::string& folder,
                       const Actions& actions)
    : timers_(stage.timers), pad_(parent.addHiddenGroup()) {
  const auto add = [&](const char* image, Size size, double x, double y) -> Image& {
    return pad_.add({folder + image, size, stage.screen.point(x, y)});
  };
  const auto tilting = [&](int way) {
    return whileHeld(tiltPeriod, std::bind_front(actions.tilt, way));
  };
  const auto driving = [&](int way) {
    return whileHeld(drivePeriod, std::bind_front(actions.drive, way));
  };

  add("button_bg.png", {132, 132}, 0.2, 0.625);
  buttons_.push_back({add("up.png", {40, 52}, 0.2, 0.52), tilting(1)});
  buttons_.push_back({add("down.png", {40, 52}, 0.2, 0.73), tilting(-1)});
  buttons_.push_back({add("right.png", {52, 40}, 0.26, 0.625), driving(1)});
  buttons_.push_back({add("left.png", {52, 40}, 0.14, 0.625), driving(-1)});
  // Firing disarms the pad, so this sees only the beginning of a touch.
  buttons_.push_back({add("fire_button.png", {104, 104}, 0.42, 0.7),
                      [fire = actions.fire](const Touch&) { fire(); }});
}

void ControlPad::setArmed(bool armed) {
  hold_.cancel();
  pad_.visible = armed;
  for (const Button& button : buttons_) button.image.onTouch(armed ? button.handler : nullptr);
}

Shape::TouchHandler ControlPad::whileHeld(Time period, const std::function<void()>& step) {
  return [this, period, step](const Touch& touch) {
    if (touch.phase == Touch::Phase::moved) return;
    hold_.cancel();
    if (touch.phase == Touch::Phase::began) hold_ = timers_.every(period, step);
  };
}

}  // namespace kingfall
