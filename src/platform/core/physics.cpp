/*
 * Simulates the bodies in a Box2D world and copies the outcome to the shapes that are drawn.
 * Shapes use content units and degrees, Box2D metres and radians, so positions and angles are
 * converted on the way in and out. A step applies the pending forces, solves the world, updates
 * the shapes and only then tells the listeners about collisions. Each Box2D body carries its index
 * in bodies_, by which a collision finds its way back to the two Body objects.
 */
#include "platform/core/physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <numeric>
#include <utility>

#include "platform/process/clock.h"

namespace kingfall {
namespace {

// A shape 80 units wide is thus 2 metres wide in the simulation.
constexpr double unitsPerMetre = 40;
// Positive, because y runs downward.
constexpr float gravity = 9.8F;
constexpr int velocityIterations = 6;
constexpr int positionIterations = 16;

float inMetres(double units) {
  return static_cast<float>(units / unitsPerMetre);
}
b2Vec2 inMetres(Vec2 units) {
  return {inMetres(units.x), inMetres(units.y)};
}
Vec2 inUnits(b2Vec2 metres) {
  return Vec2{metres.x, metres.y} * unitsPerMetre;
}

b2BodyType box2dType(Body::Type type) {
  return type == Body::Type::dynamic ? b2_dynamicBody : b2_staticBody;
}

void addFixture(b2Body& body, const b2Shape& outline, const Substance& substance) {
  b2FixtureDef fixture;
  fixture.shape = &outline;
  fixture.density = static_cast<float>(substance.density);
  fixture.friction = static_cast<float>(substance.friction);
  fixture.restitution = static_cast<float>(substance.bounce);
  // Box2D makes its own copy of the outline, so the caller's may be a local variable.
  body.CreateFixture(&fixture);
}

}  // namespace

Body::Type Body::type() const {
  return body_.GetType() == b2_dynamicBody ? Type::dynamic : Type::fixed;
}

bool Body::active() const {
  return body_.IsEnabled();
}

Vec2 Body::velocity() const {
  return inUnits(body_.GetLinearVelocity());
}

void Body::setType(Type type) {
  body_.SetType(box2dType(type));
}

void Body::setActive(bool active) {
  // Neighbours are woken so that a sleeping body that rested on this one can start to fall. This
  // comes first because disabling a body destroys its contacts, and with them this list.
  for (b2ContactEdge* edge = body_.GetContactList(); edge; edge = edge->next) {
    edge->other->SetAwake(true);
  }
  body_.SetEnabled(active);
}

void Body::makeBullet() {
  // Box2D then also checks the body's path against other dynamic bodies, so that at high speed it
  // does not pass through them between two steps.
  body_.SetBullet(true);
}

void Body::moveTo(Vec2 position) {
  body_.SetTransform(inMetres(position), body_.GetAngle());
  // Set here as well, because step() copies positions for dynamic bodies only, and not before the
  // next step.
  shape_->position = position;
}

// Box2D reports a contact once for every time that it solves it, and forbids changes to the world
// meanwhile. So the impulses are added up here and handed out after the step.
struct World::Simulation : b2ContactListener {
  struct Collision {
    std::uintptr_t first;  // indices into bodies_
    std::uintptr_t second;
    double force;
  };

  // The world keeps this pointer, so a Simulation must stay at one address, as it does behind
  // World's unique_ptr.
  Simulation() { world.SetContactListener(this); }

  void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override {
    const auto first = contact->GetFixtureA()->GetBody()->GetUserData().pointer;
    const auto second = contact->GetFixtureB()->GetBody()->GetUserData().pointer;
    const double force =
        std::accumulate(impulse->normalImpulses, impulse->normalImpulses + impulse->count, 0.0);
    // Repeated reports of a pair become one entry: impulses of 3 and then 1.5 leave a single
    // collision with a force of 4.5.
    for (Collision& known : collisions) {
      if (known.first == first && known.second == second) {
        known.force += force;
        return;
      }
    }
    collisions.push_back({first, second, force});
  }

  b2World world{{0, gravity}};
  std::vector<Collision> collisions;
};

World::World() : simulation_(std::make_unique<Simulation>()) {}

// Defined here because the unique_ptr needs the complete Simulation to delete it.
World::~World() = default;

Body& World::add(Shape& shape, Body::Type type) {
  b2BodyDef definition;
  definition.type = box2dType(type);
  definition.position = inMetres(shape.position);
  // The index that the body gets below, so the size must be read before emplace_back.
  definition.userData.pointer = bodies_.size();
  b2Body& simulated = *simulation_->world.CreateBody(&definition);
  Body& body = *bodies_.emplace_back(std::make_unique<Body>(simulated, shape));
  if (type == Body::Type::dynamic) movable_.push_back(&body);
  return body;
}

Body& World::addBox(Shape& shape, Body::Type type, const Substance& substance) {
  const Size drawn = shape.size.scaled(shape.scale.x, shape.scale.y);
  // The body's origin is the shape's anchor point, so the box is set off from it. A box of 40 by
  // 20 with the anchor {0.5, 1} has its centre at {0, -10}, above the position.
  const Vec2 centre = drawn.point(0.5 - shape.anchor.x, 0.5 - shape.anchor.y);
  b2PolygonShape box;
  // A negative scale mirrors the shape, but the half sizes given to Box2D must be positive.
  box.SetAsBox(inMetres(std::abs(drawn.width) / 2), inMetres(std::abs(drawn.height) / 2),
               inMetres(centre), 0);
  Body& body = add(shape, type);
  addFixture(body.body_, box, substance);
  return body;
}

Body& World::addCircle(Shape& shape, double radius, const Substance& substance) {
  b2CircleShape circle;
  // The circle is centred on the shape's position whatever the anchor, and the shape's scale does
  // not change the radius.
  circle.m_radius = inMetres(radius);
  Body& body = add(shape, Body::Type::dynamic);
  addFixture(body.body_, circle, substance);
  return body;
}

void World::step() {
  for (Body* body : movable_) {
    // Taking the force also clears it, so it acts for one step only.
    const Vec2 force = std::exchange(body->pendingForce_, {});
    // Applying even a zero force would wake a sleeping body.
    if (force == Vec2{}) continue;
    body->body_.ApplyForceToCenter({static_cast<float>(force.x), static_cast<float>(force.y)},
                                   true);
  }

  // PostSolve fills this list during Step, so the last frame's entries must go first.
  simulation_->collisions.clear();
  simulation_->world.Step(1.0F / framesPerSecond, velocityIterations, positionIterations);

  for (Body* body : movable_) {
    // setType may have fixed the body since it was added.
    if (body->type() != Body::Type::dynamic) continue;
    body->shape_->position = inUnits(body->body_.GetPosition());
    body->shape_->rotation = body->body_.GetAngle() / radiansPerDegree;
  }

  const auto report = [](const Body& body, const Impact& impact) {
    // A copy, because the listener may replace itself.
    if (const auto listener = body.listener_) listener(impact);
  };
  // Both bodies hear of the collision, each with the other one and the same summed impulse.
  for (const auto& [first, second, force] : simulation_->collisions) {
    report(*bodies_[first], {*bodies_[second], force});
    report(*bodies_[second], {*bodies_[first], force});
  }
}

}  // namespace kingfall
