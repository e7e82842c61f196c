/*
 * Runs one stage and its scene at a time, by a fixed framePeriod for each call of frame. goTo only
 * records a fade; frame moves it on, changes the scene at its midpoint and clears it at its end.
 */
#include "platform/core/director.h"

#include <cmath>
#include <utility>

namespace kingfall {

void Director::goTo(const std::string& name, Time fade) {
  if (fade_) return;
  if (!knows(name)) {
    services_.console("There is no scene named \"" + name + "\"");
    return;
  }
  fade_ = Fade{name, fade};
}

void Director::frame(std::span<const Touch> touches) {
  if (fade_) {
    fade_->elapsed += framePeriod;
    if (!fade_->entered && fade_->elapsed >= fade_->duration / 2) {
      fade_->entered = true;
      enter(fade_->target);
      return;
    }
    if (fade_->elapsed >= fade_->duration) fade_.reset();
  }

  stage_->timers.advance(framePeriod);
  for (const Touch& touch : touches) {
    // Looked at anew for each touch, as a touch handler may itself start a fade.
    if (!fade_) stage_->pointer.deliver(touch);
  }
  if (fade_) stage_->pointer.cancel();
  stage_->timers.runDue();
  stage_->physics.step();
  stage_->everyFrame.run();
}

double Director::brightness() const {
  if (!fade_) return 1;
  // For a fade of 500 ms, 125 ms gives a progress of 0.25 and a brightness of 0.5; 250 ms gives 0.
  const double progress = inMilliseconds(fade_->elapsed) / inMilliseconds(fade_->duration);
  return std::fmin(1, std::abs(2 * progress - 1));
}

void Director::enter(const std::string& name) {
  // The scene goes before the stage that it was built on and may still refer to.
  scene_.reset();
  stage_.reset();
  previous_ = std::exchange(current_, name);
  ++visit_;
  stage_ = std::make_unique<Stage>(services_);
  scene_ = factories_.at(name)(*stage_);
}

}  // namespace kingfall
