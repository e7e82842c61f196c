#pragma once

#include <vector>

#include "battle/arena.h"

namespace kingfall {

// Builds the landscape, and moves its clouds and its two backdrops.
class Scenery {
 public:
  explicit Scenery(const Arena& arena);

  void startParallax() { parallaxOn_ = true; }
  // Stops the backdrops if this is the level's moment for it.
  void restParallax(Parallax::Rest moment);
  // Clouds and backdrops stand still for good.
  void freeze() { motion_.cancel(); }

 private:
  struct Cloud {
    Image& image;
    double speed;
  };

  void addDistance(Group& distance);
  void addSolids(const Arena& arena);
  void moveClouds();
  void parallaxBackdrop();

  const Field& field_;
  const Group& view_;
  PerSide<Image*> backdrops_{};
  std::vector<Cloud> clouds_;
  bool parallaxOn_ = false;
  Subscription motion_;
};

}  // namespace kingfall
