/*
 * Keeps the listeners in shared ownership with their subscriptions, and drops the cancelled ones
 * after each run.
 */
#include "platform/core/frame_listeners.h"

namespace kingfall {

Subscription FrameListeners::add(std::function<void()> action) {
  const auto listener = std::make_shared<Listener>();
  listener->action = std::move(action);
  listeners_.push_back(listener);
  return Subscription{listener};
}

void FrameListeners::run() {
  // By index, because a listener may add others.
  const std::size_t installed = listeners_.size();
  for (std::size_t i = 0; i < installed; ++i) {
    // Refers to the listener and not to its slot, so it stays valid when an added listener makes
    // the vector move its contents.
    Listener& listener = *listeners_[i];
    if (!listener.cancelled) listener.action();
  }
  std::erase_if(listeners_, [](const auto& listener) { return listener->cancelled; });
}

}  // namespace kingfall
