/*
 * Changes a node's place in its group's drawing order, and works out where a shape's box lies and
 * whether a point is in it.
 */
#include "platform/core/node.h"

#include <algorithm>
#include <utility>

#include "platform/core/group.h"

namespace kingfall {

void Node::toFront() {
  if (!parent_) return;
  const auto self = parent_->find(*this);
  // Moves the node to the end and the later ones down by one, so the others keep their order.
  std::rotate(self, self + 1, parent_->children_.end());
}

void Node::toBack() {
  if (!parent_) return;
  const auto self = parent_->find(*this);
  std::rotate(parent_->children_.begin(), self, self + 1);
}

void Node::remove() {
  // parent_ is cleared first, because the erase may destroy this node.
  if (Group* parent = std::exchange(parent_, nullptr)) parent->children_.erase(parent->find(*this));
}

std::array<Vec2, 4> Shape::corners() const {
  const Vec2 across = rotated({size.width * scale.x, 0}, rotation);
  const Vec2 down = rotated({0, size.height * scale.y}, rotation);
  const Vec2 topLeft = position - across * anchor.x - down * anchor.y;
  return {topLeft, topLeft + across, topLeft + across + down, topLeft + down};
}

bool Shape::contains(Vec2 point) const {
  // Undoes the steps of corners(): turns back about the position, then removes the scale and adds
  // the anchor. For a width of 100, an anchor of 0.5 and a scale of 2, a point 60 to the right
  // gives 60 / 2 + 50 = 80, which is inside.
  const Vec2 local = rotated(point - position, -rotation);
  const double x = local.x / scale.x + anchor.x * size.width;
  const double y = local.y / scale.y + anchor.y * size.height;
  return x >= 0 && x < size.width && y >= 0 && y < size.height;
}

void Shape::onTouch(TouchHandler handler) {
  // An empty handler is stored as a null pointer, not as a pointer to an empty function.
  touchHandler_ = handler ? std::make_shared<TouchHandler>(std::move(handler)) : nullptr;
}

void Shape::onTap(TapHandler handler) {
  tapHandler_ = handler ? std::make_shared<TapHandler>(std::move(handler)) : nullptr;
}

}  // namespace kingfall
