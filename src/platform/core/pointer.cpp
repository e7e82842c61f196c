/*
 * Turns the phases of a touch into calls on shapes: its start picks either a handler to hold it or
 * an origin for a possible tap, and its end clears both.
 */
#include "platform/core/pointer.h"

#include <utility>

namespace kingfall {
namespace {

constexpr double tapSlop = 12;

}  // namespace

void Pointer::deliver(const Touch& touch) {
  switch (touch.phase) {
    case Touch::Phase::began:
      begin(touch);
      break;
    case Touch::Phase::moved:
      if (const auto handler = focus_.lock()) (*handler)(touch);
      break;
    case Touch::Phase::ended:
    case Touch::Phase::cancelled:
      finish(touch);
      break;
  }
  last_ = touch.at;
}

void Pointer::cancel() {
  finish({Touch::Phase::cancelled, last_});
}

void Pointer::begin(const Touch& touch) {
  // A second start with no end between cancels the touch still held.
  cancel();
  const Shape* shape = target(touch.at);
  if (const auto handler = shape ? shape->touchHandler() : nullptr) {
    focus_ = handler;
    (*handler)(touch);
  } else {
    tapOrigin_ = touch.at;
  }
}

void Pointer::finish(const Touch& touch) {
  // Emptied before the call, so a handler that calls cancel() is not called again.
  if (const auto handler = std::exchange(focus_, {}).lock()) (*handler)(touch);

  const auto origin = std::exchange(tapOrigin_, std::nullopt);
  // A slide of (6, 8) is 10 long and still taps; (9, 12) is 15 and does not.
  if (touch.phase != Touch::Phase::ended || !origin || length(touch.at - *origin) > tapSlop) return;
  const Shape* shape = target(touch.at);
  if (const auto handler = shape ? shape->tapHandler() : nullptr) (*handler)();
}

const Shape* Pointer::target(Vec2 point) const {
  const Shape* topmost = nullptr;
  root_.forEachShape([&](const Shape& shape, const Surroundings& around) {
    const bool listens = shape.touchHandler() || shape.tapHandler();
    if (listens && shape.visible && around.visible && shape.contains(point - around.offset)) {
      // Later matches overwrite earlier ones, so the last visited wins.
      topmost = &shape;
    }
  });
  return topmost;
}

}  // namespace kingfall
