/*
 * Turns touches on a pad into calls of the actions given to it. Pressing an arrow starts a timer
 * that repeats its step until a touch ends, another press takes over or the pad is disarmed. The
 * fire button acts once, as the finger lands.
 */
#include "battle/gunners/control_pad.h"

namespace kingfall {

using namespace std::chrono_literals;

namespace {

constexpr Time tiltPeriod = 50ms;
// More than one step a frame would make the tank unsteerable.
constexpr Time drivePeriod = framePeriod;

}  // namespace

ControlPad::ControlPad(Stage& stage, Group& parent, const std::string& folder, Actions actions)
    : timers_(stage.timers), actions_(std::move(actions)), pad_(parent.addHiddenGroup()) {
  // Hidden until the first turn, and then wanted at once.
  const auto add = [&](const char* image, Size size, double x, double y) -> Image& {
    stage.comingImages.insert(folder + image);
    return pad_.add({folder + image, size, stage.screen.point(x, y)});
  };
  add("button_bg.png", {132, 132}, 0.2, 0.625);
  arrows_.push_back({add("up.png", {40, 52}, 0.2, 0.52), tiltPeriod, actions_.tilt, 1});
  arrows_.push_back({add("down.png", {40, 52}, 0.2, 0.73), tiltPeriod, actions_.tilt, -1});
  arrows_.push_back({add("right.png", {52, 40}, 0.26, 0.625), drivePeriod, actions_.drive, 1});
  arrows_.push_back({add("left.png", {52, 40}, 0.14, 0.625), drivePeriod, actions_.drive, -1});

  // Handlers keep the address of an arrow inside the vector, so they are attached only after the
  // last push_back, which could have moved the arrows.
  for (const Arrow& arrow : arrows_) {
    arrow.image.onTouch([this, &arrow](const Touch& touch) { onArrowTouch(arrow, touch); });
  }
  add("fire_button.png", {104, 104}, 0.42, 0.7).onTouch([this](const Touch& touch) {
    if (touch.phase == Touch::Phase::began) actions_.fire();
  });
}

void ControlPad::setArmed(bool armed) {
  hold_.cancel();
  pad_.visible = armed;
}

void ControlPad::onArrowTouch(const Arrow& arrow, const Touch& touch) {
  // A finger sliding on the arrow must not restart the timer; any other phase ends the current
  // hold, so at most one arrow repeats at a time.
  if (touch.phase == Touch::Phase::moved) return;
  hold_.cancel();
  if (touch.phase == Touch::Phase::began) {
    hold_ = timers_.every(arrow.period, [&arrow] { arrow.step(arrow.direction); });
  }
}

}  // namespace kingfall
