/*
 * Keeps one group per prop, made on first use, and orders them by bringing each to the front in
 * turn.
 */
#include "battle/props.h"

namespace kingfall {

Props::Props(Group& view, const PropList& order) : view_(view) {
  raise(order);
}

Group& Props::operator[](Prop prop) {
  // A reference to the map's slot, null when new, so the group made below is remembered.
  Group*& group = groups_[prop];
  if (!group) group = &view_.add<Group>();
  return *group;
}

void Props::raise(const PropList& props) {
  for (const Prop prop : props) (*this)[prop].toFront();
}

}  // namespace kingfall
