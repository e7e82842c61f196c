#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/subscription.h"

namespace kingfall {

// What a scene does once every frame, in the order of installation. A listener that is added by
// another listener starts with the next frame.
class FrameListeners {
 public:
  Subscription add(std::function<void()> action);
  void run();

 private:
  struct Listener : Subscription::State {
    std::function<void()> action;
  };

  std::vector<std::shared_ptr<Listener>> listeners_;
};

}  // namespace kingfall
