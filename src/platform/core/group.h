#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/core/image.h"
#include "platform/core/node.h"

namespace kingfall {

// What the groups around a shape do to it.
struct Surroundings {
  Vec2 offset;
  double alpha = 1;
  bool visible = true;
};

// Nodes that move, fade and hide together. Later ones are drawn over earlier ones.
class Group : public Node {
 public:
  // Whether the children keep their places, sizes and looks relative to one another, so that a
  // painter may compose them into one picture once and draw that instead.
  enum class Arrangement { changing, fixed };

  Group() : Node(Kind::group) {}
  ~Group() override { clear(); }

  template <typename T, typename... Arguments>
  T& add(Arguments&&... arguments) {
    const auto node = std::make_shared<T>(std::forward<Arguments>(arguments)...);
    node->parent_ = this;
    children_.push_back(node);
    return *node;
  }

  Image& add(const Picture& picture) { return add<Image>(picture); }
  Image& addHidden(const Picture& picture);
  Group& addHiddenGroup();
  void clear();

  // Moves the group by the leader's position as well as its own, for what belongs with one layer
  // but is drawn over another. The leader must outlive it.
  void moveWith(const Group& leader) { leader_ = &leader; }

  // Calls `visit(shape, surroundings)` for every shape, hidden ones too, from back to front.
  template <typename Visit>
  void forEachShape(Visit&& visit, const Surroundings& outer = {}) const {
    forEachShapeEntering([](const Group&, const Surroundings&) { return true; }, visit, outer);
  }
  // Likewise, but enters only the groups for which `enter(group, what is around it)` is true.
  template <typename Enter, typename Visit>
  void forEachShapeEntering(Enter&& enter, Visit&& visit, const Surroundings& outer = {}) const {
    const Surroundings inner = surroundingsWithin(outer);
    for (const auto& child : children_) {
      if (child->kind() == Kind::group) {
        const auto& group = static_cast<const Group&>(*child);
        if (enter(group, inner)) {
          group.forEachShapeEntering(enter, visit, inner);
        }
      } else {
        visit(static_cast<const Shape&>(*child), inner);
      }
    }
  }
  // What the group and those around it do to its children.
  Surroundings surroundingsWithin(const Surroundings& outer) const {
    const Vec2 offset = outer.offset + position + (leader_ ? leader_->position : Vec2{});
    return {offset, outer.alpha * alpha, outer.visible && visible};
  }

  Arrangement arrangement = Arrangement::changing;

 private:
  friend class Node;
  using Children = std::vector<std::shared_ptr<Node>>;

  Children::iterator find(const Node& child);

  Children children_;
  const Group* leader_ = nullptr;
};

}  // namespace kingfall
