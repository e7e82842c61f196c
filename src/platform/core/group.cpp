/*
 * Looks after a group's children, whose order in the vector is the order of drawing.
 */
#include "platform/core/group.h"

#include <algorithm>

namespace kingfall {

void Group::clear() {
  // A child that someone holds outlives this call, and must not keep a pointer to its former
  // group.
  for (const auto& child : children_) child->parent_ = nullptr;
  children_.clear();
}

Image& Group::addHidden(const Picture& picture) {
  Image& image = add(picture);
  image.visible = false;
  return image;
}

Group& Group::addHiddenGroup() {
  auto& group = add<Group>();
  group.visible = false;
  return group;
}

Group::Children::iterator Group::find(const Node& child) {
  // What is raised or removed is nearly always among the latest.
  const auto found = std::find_if(children_.rbegin(), children_.rend(),
                                  [&](const auto& node) { return node.get() == &child; });
  // base() lies one past the match: for a match at index 2 it is index 3. The child must be in
  // this group.
  return std::prev(found.base());
}

}  // namespace kingfall
