#pragma once

#include <unordered_map>
#include <vector>

#include "battle/arena.h"

namespace kingfall {

// One of the two layers of a brick cell. Neither ever falls.
struct Brick {
  enum class Layer { outer, inner };

  Body& body;
  Side owner;
  Layer bricklayer;
  int brickScore = 0;  // hard contacts so far

  bool standing() const { return body.active(); }
};

// Builds both sides' walls, bridges, rooms and kings.
class Castles {
 public:
  explicit Castles(const Arena& arena);

  // Null for any other body.
  Brick* brickOf(const Body& body);
  Body& king(Side side) const { return *kings_[side]; }
  // How many cells of the side's deck, from its castle outward, still have their inner layer.
  int intactDeck(Side side) const;

 private:
  void addKing(Side side);
  // Returns the inner layers.
  std::vector<const Brick*> addWall(const Wall& wall, Side side, Prop prop);

  Arena arena_;
  std::unordered_map<const Body*, Brick> bricks_;
  PerSide<Body*> kings_{};
  PerSide<std::vector<const Brick*>> decks_;
};

}  // namespace kingfall
