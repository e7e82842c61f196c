#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/stage.h"

namespace kingfall {

// Four arrows to hold and a button to fire, shown only while armed.
class ControlPad {
 public:
  struct Actions {
    std::function<void(int direction)> tilt;   // 1 up, -1 down
    std::function<void(int direction)> drive;  // 1 right, -1 left
    std::function<void()> fire;
  };

  ControlPad(Stage& stage, Group& parent, const std::string& folder, const Actions& actions);

  // Disarming ends a hold.
  void setArmed(bool armed);

 private:
  struct Button {
    Image& image;
    Shape::TouchHandler handler;
  };

  Shape::TouchHandler whileHeld(Time period, const std::function<void()>& step);

  Timers& timers_;
  Group& pad_;
  std::vector<Button> buttons_;
  Subscription hold_;
};

}  // namespace kingfall
