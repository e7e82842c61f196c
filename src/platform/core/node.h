#pragma once

#include <array>
#include <functional>
#include <memory>

#include "platform/core/geometry.h"
#include "platform/core/touch.h"

namespace kingfall {

class Group;

// An entry of the display list. Its group owns it.
class Node : public std::enable_shared_from_this<Node> {
 public:
  enum class Kind { group, image, text };

  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  virtual ~Node() = default;

  Kind kind() const { return kind_; }

  void toFront();
  void toBack();
  // Takes the node out of its group, which ends its life unless someone holds it.
  void remove();

  Vec2 position;
  double alpha = 1;
  bool visible = true;

 protected:
  explicit Node(Kind kind) : kind_(kind) {}

 private:
  friend class Group;

  Kind kind_;
  Group* parent_ = nullptr;
};

// A share in a node's life, for whatever may still use the node after its removal.
template <typename T>
std::shared_ptr<T> hold(T& node) {
  return std::static_pointer_cast<T>(node.shared_from_this());
}

// A node with a box, which can be seen and touched.
class Shape : public Node {
 public:
  using TouchHandler = std::function<void(const Touch&)>;
  using TapHandler = std::function<void()>;

  // In the group's coordinates, clockwise from the picture's own top left.
  std::array<Vec2, 4> corners() const;
  bool contains(Vec2 point) const;

  // The handler gets every touch that begins on the shape, through to its end wherever the finger
  // goes. Replacing or clearing a handler lets go of the touch that it holds.
  void onTouch(TouchHandler handler);
  void onTap(TapHandler handler);
  const std::shared_ptr<TouchHandler>& touchHandler() const { return touchHandler_; }
  const std::shared_ptr<TapHandler>& tapHandler() const { return tapHandler_; }

  Size size;
  Vec2 anchor{0.5, 0.5};  // the point of the box that lies at `position`, and that it turns about
  Vec2 scale{1, 1};
  double rotation = 0;

 protected:
  using Node::Node;

 private:
  std::shared_ptr<TouchHandler> touchHandler_;
  std::shared_ptr<TapHandler> tapHandler_;
};

}  // namespace kingfall
