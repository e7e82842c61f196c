/*
 * Feeds touches to a pointer over a small tree of images and records in a string which listeners
 * hear of them. Each button adds its own letter when tapped, and a listening control adds a letter
 * for each phase, so one comparison covers both what was called and in which order.
 */
#include "platform/core/pointer.h"

#include <gmock/gmock.h>

namespace kingfall {
namespace {

using enum Touch::Phase;

class Touches : public testing::Test {
 protected:
  Image& addButton(char name, Vec2 at = {50, 50}) {
    Image& button = root.add({"", {20, 20}, at});
    button.onTap([this, name] { log += name; });
    return button;
  }

  void listen(Image& control) {
    // The phase is the index, so the letters must stand in the order of the enumerators: began,
    // moved, ended, cancelled.
    control.onTouch([this](const Touch& touch) { log += "BMEC"[static_cast<int>(touch.phase)]; });
  }

  void stroke(Vec2 from, Vec2 to) {
    pointer.deliver({began, from});
    pointer.deliver({moved, to});
    pointer.deliver({ended, to});
  }

  Group root;
  Pointer pointer{root};
  std::string log;
};

TEST_F(Touches, ATapGoesToTheTopmostShownListener) {
  addButton('a');
  addButton('b');
  addButton('c').visible = false;
  // This image lies over the buttons but listens to nothing, so the touch goes through it, as it
  // does through the hidden c.
  root.add({"", {100, 100}, {50, 50}});
  stroke({50, 50}, {52, 51});
  EXPECT_EQ(log, "b");
}

TEST_F(Touches, ADragOrACancelledTouchIsNoTap) {
  addButton('a');
  stroke({0, 0}, {50, 50});
  pointer.deliver({began, {50, 50}});
  pointer.deliver({cancelled, {50, 50}});
  pointer.deliver({ended, {50, 50}});
  EXPECT_EQ(log, "");
}

TEST_F(Touches, AButtonMayRemoveItselfAndAnotherTakeItsPlace) {
  Image& button = addButton('a');
  // Replaces the handler that logs a. The button owns its handler, so a strong pointer in it would
  // keep the button alive for ever; a weak one is locked for the length of the call, which lets
  // the second remove find a living object.
  button.onTap([this, held = std::weak_ptr{hold(button)}] {
    const auto self = held.lock();
    self->remove();
    self->remove();
    addButton('b');
  });
  stroke({50, 50}, {50, 50});
  EXPECT_EQ(log, "");
  stroke({50, 50}, {50, 50});
  EXPECT_EQ(log, "b");
}

TEST_F(Touches, AControlHoldsItsTouchUntilItEndsOrIsDetached) {
  Image& control = addButton('a');
  listen(control);
  stroke({50, 50}, {300, 300});
  stroke({300, 300}, {50, 50});
  EXPECT_EQ(log, "BME");

  pointer.deliver({began, {50, 50}});
  // Detaching lets go of the touch. The listener attached next does not inherit it, so the end
  // goes unheard.
  control.onTouch(nullptr);
  listen(control);
  pointer.deliver({ended, {50, 50}});
  EXPECT_EQ(log, "BMEB");
}

TEST_F(Touches, HitTestsGoThroughCameraAnchorScaleAndRotation) {
  root.position = {-100, 0};
  Image& lever = addButton('a', {200, 100});
  lever.anchor = {0.5, 1};
  lever.scale = {0.5, 2};
  lever.rotation = 90;
  // On the screen the pivot is at 200 - 100 = 100, 100. Scaled to 10 x 40 and anchored at its
  // bottom, the lever would stand from y 60 to 100; turned by 90 degrees it lies from x 100 to 140
  // and y 95 to 105. The last point would hit only the unturned lever.
  for (const auto& [point, hit] : std::vector<std::pair<Vec2, bool>>{
           {{139, 104}, true}, {{141, 100}, false}, {{120, 106}, false}, {{100, 80}, false}}) {
    log.clear();
    stroke(point, point);
    EXPECT_EQ(log == "a", hit) << point.x << ", " << point.y;
  }

  const Image& plain = addButton('b');
  // The left and top edges belong to the image, the right one does not. The point is in the root's
  // coordinates, so the camera's shift plays no part.
  EXPECT_TRUE(plain.contains({40, 40}));
  EXPECT_FALSE(plain.contains({60, 50}));
}

}  // namespace
}  // namespace kingfall
