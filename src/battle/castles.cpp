/*
 * Builds the kings, rooms, walls and bridges as pictures with physics bodies, and records the
 * brick layers under the address of their body. That record lets an impact on a body be traced
 * back to a brick and its owner. The inner layers of a tank's deck are also kept in order, to tell
 * how far the deck is whole.
 */
#include "battle/castles.h"

#include <algorithm>

namespace kingfall {
namespace {

constexpr PerSide<Prop> deckProp{Prop::homeDeck, Prop::enemyDeck};

double brickRotation(Turning turning, Random& random) {
  if (turning == Turning::none) return 0;
  // A drawn 2 makes 180 degrees.
  return 90.0 * random.draw({0, turning == Turning::anyQuarter ? 3 : 1});
}

}  // namespace

Castles::Castles(const Arena& arena) : arena_(arena) {
  for (const Side side : bothSides) addKing(side);
  for (const Side side : bothSides) {
    const Army& army = arena.level.army(side);
    if (army.room) arena.props[Prop::rooms].add(*army.room);
    for (const Wall& wall : army.walls) addWall(wall, side, Prop::castles);
    // Without a tank the side's deck stays empty, and intactDeck gives 0.
    if (!army.tank) continue;
    decks_[side] = addWall(army.tank->deck, side, deckProp[side]);
    for (const Wall& wall : army.tank->bridge) addWall(wall, side, Prop::bridges);
  }
}

// The pointer stays good while the map grows, since an unordered_map does not move its elements.
// Damage holds on to it until a timer runs out.
Brick* Castles::brickOf(const Body& body) {
  const auto found = bricks_.find(&body);
  return found == bricks_.end() ? nullptr : &found->second;
}

int Castles::intactDeck(Side side) const {
  const auto& deck = decks_[side];
  // Counting stops at the first gap: standing, standing, broken, standing gives 2.
  return static_cast<int>(std::ranges::find_if_not(deck, &Brick::standing) - deck.begin());
}

void Castles::addKing(Side side) {
  const Army& army = arena_.level.army(side);
  Group& group = arena_.props[Prop::kings];
  World& physics = arena_.stage.physics;
  kings_[side] = &physics.addBox(group.add(army.king), Body::Type::dynamic);
  if (army.podium) physics.addBox(group.add(*army.podium), army.podiumType);
}

std::vector<const Brick*> Castles::addWall(const Wall& wall, Side side, Prop prop) {
  const Material& material = wall.material;
  const auto addLayer = [&](Brick::Layer layer, const std::string& path, double size, Vec2 at) {
    Image& image = arena_.props[prop].add({path, {size, size}, at});
    image.rotation = brickRotation(material.turning, arena_.stage.random);
    Body& body = arena_.stage.physics.addBox(image, Body::Type::fixed);
    // An inner layer's body may be smaller than its cell, but its picture covers the whole cell,
    // so that no sky shows round a cracked brick. The box is made: resizing the picture keeps it.
    image.size = {cellSize, cellSize};
    // The material may name another owner than the side that builds the wall. The owner, not the
    // builder, decides who can break the brick and what it is worth.
    return &bricks_.emplace(&body, Brick{body, material.owner.value_or(side), layer}).first->second;
  };

  std::vector<const Brick*> inner;
  for (const Cell& cell : cellsOf(wall)) {
    inner.push_back(
        addLayer(Brick::Layer::inner, cell.innerImage, material.innerSize, cell.centre));
    addLayer(Brick::Layer::outer, cell.outerImage, cellSize, cell.centre);
  }
  return inner;
}

}  // namespace kingfall
