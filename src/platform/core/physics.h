#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/node.h"

class b2Body;

namespace kingfall {

class Body;

struct Substance {
  double density = 1;
  double friction = 1;
  double bounce = 0;
};

struct Impact {
  const Body& other;
  double force;  // the sum of the normal impulses between the two bodies in one step
};

// The rigid body of a shape. While it is dynamic, it moves and turns that shape.
class Body {
 public:
  enum class Type { fixed, dynamic };

  Body(b2Body& body, Shape& shape) : body_(body), shape_(hold(shape)) {}

  Shape& shape() const { return *shape_; }
  Type type() const;
  bool active() const;
  Vec2 velocity() const;  // content units per second

  // A fixed body has no velocity.
  void setType(Type type);
  // An inactive body touches nothing; whatever rested on it wakes up.
  void setActive(bool active);
  // For a body fast enough to pass through a wall between two steps.
  void makeBullet();
  void moveTo(Vec2 position);
  // Acts at the centre during the next step only, whatever is done to the body until then.
  void push(Vec2 force) { pendingForce_ += force; }

  void onImpact(std::function<void(const Impact&)> listener) { listener_ = std::move(listener); }

 private:
  friend class World;

  b2Body& body_;
  std::shared_ptr<Shape> shape_;
  Vec2 pendingForce_;
  std::function<void(const Impact&)> listener_;
};

// A scene's physics: gravity of 9.8 m/s² downward, at 40 content units to the metre.
class World {
 public:
  World();
  ~World();

  // A box over the shape as it is drawn, its rotation aside. A fixed box stays fixed.
  Body& addBox(Shape& shape, Body::Type type, const Substance& substance = {});
  // A dynamic circle about the shape's position.
  Body& addCircle(Shape& shape, double radius, const Substance& substance);

  // Simulates one frame, then reports its impacts, once for each pair of bodies.
  void step();

  const std::vector<std::unique_ptr<Body>>& bodies() const { return bodies_; }

 private:
  struct Simulation;

  Body& add(Shape& shape, Body::Type type);

  std::unique_ptr<Simulation> simulation_;
  std::vector<std::unique_ptr<Body>> bodies_;
  std::vector<Body*> movable_;
};

}  // namespace kingfall
