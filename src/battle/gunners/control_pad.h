#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/stage.h"

namespace kingfall {

// Four arrows to hold and a button to fire, shown only while armed.
class ControlPad {
 public:
  struct Actions {
    std::function<void(int direction)> tilt;   // 1 up, -1 down
    std::function<void(int direction)> drive;  // 1 right, -1 left
    std::function<void()> fire;
  };

  ControlPad(Stage& stage, Group& parent, const std::string& folder, Actions actions);

  // Disarming ends a hold.
  void setArmed(bool armed);

 private:
  struct Arrow {
    Image& image;
    Time period;
    const std::function<void(int)>& step;
    int direction;
  };

  void onArrowTouch(const Arrow& arrow, const Touch& touch);

  Timers& timers_;
  Actions actions_;
  Group& pad_;
  std::vector<Arrow> arrows_;
  Subscription hold_;
};

}  // namespace kingfall
