#pragma once

#include <functional>
#include <memory>

#include "battle/armament.h"
#include "battle/castles.h"

namespace kingfall {

// Where a gunner works.
struct Post {
  Arena arena;
  Side side;
  Armament& armament;
  const Castles& castles;
  Group& controls;              // in the head-up display
  std::function<void()> ready;  // to be called, while aiming, when the guns are to fire

  const Army& army() const { return arena.level.army(side); }
};

// Whoever takes a side's turn.
class Gunner {
 public:
  Gunner() = default;
  Gunner(const Gunner&) = delete;
  Gunner& operator=(const Gunner&) = delete;
  virtual ~Gunner() = default;

  // A person's controls come on or go off; the computer starts or stops turning its guns.
  virtual void setAiming(bool aiming) = 0;
  // The guns go off now. Returns the force of the shot.
  virtual double onFire() = 0;
  virtual void onBallsParked() {}
};

// The one that the side's army names.
std::unique_ptr<Gunner> makeGunner(const Post& post);

}  // namespace kingfall
