#pragma once

#include <map>
#include <vector>

#include "platform/core/group.h"

namespace kingfall {

// The things in the field that change places in the drawing order, each as a whole.
enum class Prop {
  distance,  // skies, mountains, backdrops and clouds
  rooms,
  bounds,  // the trees and rocks at either end
  homeGround,
  enemyGround,
  furtherGrounds,
  valleyFloor,
  bridges,
  homeDeck,
  enemyDeck,
  kings,
  castles,
  homeGuns,
  enemyGuns,
  homeMount,  // a gun's base, or a tank's hull
  enemyMount,
  homeTurretGun,
  enemyTurretGun,
  homeTurret,
  enemyTurret,
  homeLever,
  enemyLever,
  homeTuft,
  enemyTuft,
  grass,
  homeBalls,
  enemyBalls,
  flashes,
  trails,
  blasts,
};

// From back to front.
using PropList = std::vector<Prop>;

struct PropPicture {
  Prop prop;
  Picture picture;
};

// A group in the view for each prop.
class Props {
 public:
  // Props that the list leaves out come on top as they are first used.
  Props(Group& view, const PropList& order);

  Group& operator[](Prop prop);
  Image& add(const PropPicture& item) { return (*this)[item.prop].add(item.picture); }
  // Brings them to the front one after another.
  void raise(const PropList& props);

 private:
  Group& view_;
  std::map<Prop, Group*> groups_;
};

}  // namespace kingfall
