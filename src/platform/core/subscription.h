#pragma once

#include <memory>
#include <utility>

namespace kingfall {

// A handle on a timer or a per-frame listener, which belongs to its scene and runs on if the
// handle is dropped. Cancelling is safe at any time, any number of times, and acts at once.
class Subscription {
 public:
  struct State {
    bool cancelled = false;
  };

  Subscription() = default;
  explicit Subscription(std::weak_ptr<State> state) : state_(std::move(state)) {}

  void cancel() {
    if (const auto state = state_.lock()) state->cancelled = true;
  }

  bool active() const {
    const auto state = state_.lock();
    return state && !state->cancelled;
  }

 private:
  std::weak_ptr<State> state_;
};

}  // namespace kingfall
