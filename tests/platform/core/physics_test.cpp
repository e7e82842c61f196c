/*
 * Steps a physics world by hand and reads the results from its bodies and the images that they
 * move. The helpers add an image to a group and give it to the world as a ball or a box. A step is
 * a thirtieth of a second, on which the expected numbers rest.
 */
#include "platform/core/physics.h"

#include <gmock/gmock.h>

#include "platform/core/group.h"

namespace kingfall {
namespace {

class Physics : public testing::Test {
 protected:
  Body& addBall(Vec2 at) {
    return world.addCircle(view.add({"", {24, 24}, at}), 12, {.density = 6.5});
  }
  Body& addBox(Vec2 at, Body::Type type) {
    return world.addBox(view.add({"", {32, 32}, at}), type);
  }

  void steps(int count) {
    for (int i = 0; i < count; ++i) world.step();
  }

  // Declared before the world and so destroyed after it, since the bodies refer to these images.
  Group view;
  World world;
};

TEST_F(Physics, APushActsForOneStepEvenIfGivenToAParkedBall) {
  Body& ball = addBall({0, 0});
  ball.setType(Body::Type::fixed);
  ball.setActive(false);
  ball.push({1130, 0});
  ball.setType(Body::Type::dynamic);
  ball.setActive(true);
  steps(3);
  // At 820 a second, three steps cover 82. A push that acted in all three would have left three
  // times the speed.
  EXPECT_NEAR(ball.velocity().x, 820, 1);
  EXPECT_NEAR(ball.shape().position.x, 82, 0.1);

  ball.setType(Body::Type::fixed);
  EXPECT_EQ(ball.velocity(), Vec2{});
}

TEST_F(Physics, TheFastestBallStrikesABrickOnceWithItsWholeMomentum) {
  Body& ball = addBall({0, 0});
  const Body& brick = addBox({120, 0}, Body::Type::fixed);
  std::vector<double> forces;
  ball.makeBullet();
  ball.onImpact([&](const Impact& impact) {
    EXPECT_EQ(&impact.other, &brick);
    if (impact.force > 1) forces.push_back(impact.force);
  });
  ball.push({2040, 0});
  steps(4);
  EXPECT_THAT(forces, testing::ElementsAre(testing::DoubleNear(2040.0 / 30, 1)));
}

TEST_F(Physics, WhatSleepsOnABrickFallsWhenItBreaks) {
  // y grows downwards, so the brick's top and the king's bottom both lie at 16.
  Body& brick = addBox({0, 32}, Body::Type::fixed);
  const Body& king = addBox({0, 0}, Body::Type::dynamic);
  steps(90);
  EXPECT_NEAR(king.shape().position.y, 0, 1);
  brick.setActive(false);
  steps(15);
  EXPECT_GT(king.shape().position.y, 40);
}

}  // namespace
}  // namespace kingfall
