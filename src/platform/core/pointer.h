#pragma once

#include <memory>
#include <optional>

#include "platform/core/group.h"
#include "platform/core/touch.h"

namespace kingfall {

// Hands the touches of the one finger to the shapes under it. The topmost shown shape with a
// handler claims a touch; everything else lets it through. A touch that no touch handler holds and
// that ends near where it began is a tap.
class Pointer {
 public:
  explicit Pointer(const Group& root) : root_(root) {}

  void deliver(const Touch& touch);
  // Ends the touch in progress, if any, without effect.
  void cancel();

 private:
  void begin(const Touch& touch);
  void finish(const Touch& touch);
  const Shape* target(Vec2 point) const;

  const Group& root_;
  std::weak_ptr<Shape::TouchHandler> focus_;
  std::optional<Vec2> tapOrigin_;
  Vec2 last_;
};

}  // namespace kingfall
