/*
 * Drives a running game for tests one frame at a time, naming what it looks at by pieces of image
 * paths. Look-ups filter the objects on the stage, the touches build on them, and the named waits
 * go through one bounded loop that looks, runs a frame and looks again. Most calls that act return
 * the game itself, so that steps can be chained.
 */
#include "support/playthrough.h"

#include <algorithm>
#include <stdexcept>

#include "battle/wall.h"

namespace kingfall {

std::vector<SeenObject> Playthrough::shown(const std::string& image) const {
  return objects([&](const SeenObject& object) {
    return object.visible && object.image() &&
           object.image()->path.find(image) != std::string::npos;
  });
}

SeenObject Playthrough::find(const std::string& image) const {
  const auto found = shown(image);
  if (found.empty()) throw std::runtime_error{image + " is not shown in " + scene()};
  return found.back();
}

bool Playthrough::takesTouches(const std::string& image) const {
  return std::ranges::any_of(shown(image), &SeenObject::touchable);
}

std::vector<std::string> Playthrough::texts() const {
  std::vector<std::string> found;
  for (const SeenObject& object : objects()) {
    if (object.visible && object.text()) found.push_back(object.text()->content());
  }
  return found;
}

std::vector<std::string> Playthrough::heard() {
  std::vector<std::string> names;
  for (const HeardSound& sound : takeSounds()) {
    names.push_back(std::filesystem::path{sound.path}.filename());
  }
  return names;
}

Playthrough& Playthrough::frames(int count) {
  for (int i = 0; i < count; ++i) runtime().frame();
  return *this;
}

// Rounds up to whole frames: exactly one period gives one frame, a tick more gives two, and nought
// gives none.
Playthrough& Playthrough::wait(Time time) {
  return frames(static_cast<int>((time + framePeriod - Time{1}) / framePeriod));
}

Playthrough& Playthrough::until(const std::function<bool()>& condition) {
  // The condition is looked at before the first frame, so one that already holds costs no time. At
  // 30 frames a second it gets 1800 looks, with 1799 frames between them, before this throws.
  for (int left = 60 * framesPerSecond; !condition(); frames(1)) {
    if (--left == 0) throw std::runtime_error{"Waited a minute in vain in " + scene()};
  }
  return *this;
}

Playthrough& Playthrough::awaitImage(const std::string& image) {
  return until([&] { return shows(image); });
}

Playthrough& Playthrough::awaitScene(const std::string& name) {
  return until([&] { return scene() == name && !runtime().scenes.fading(); });
}

Playthrough& Playthrough::awaitTurn() {
  return until([this] {
    while (shows("ok_button")) tap("ok_button");
    return controlsOn();
  });
}

Playthrough& Playthrough::touch(Touch::Phase phase, Vec2 at) {
  runtime().touch({phase, at});
  return frames(1);
}

Playthrough& Playthrough::tapAt(Vec2 at) {
  // No frame is run between the two touches, so a whole tap costs one frame.
  runtime().touch({Touch::Phase::began, at});
  return liftAt(at);
}

Playthrough& Playthrough::pullTrigger() {
  // The slash keeps the first name from matching the enemy's lever as well.
  for (const char* trigger : {"/sword_small", "enemy_sword_small", "fire_button"}) {
    if (takesTouches(trigger)) return tap(trigger);
  }
  throw std::runtime_error{"Nobody has the controls in " + scene()};
}

Playthrough& Playthrough::strike(const std::string& king) {
  body(find(king)).push({0, 600});
  return frames(1);
}

Playthrough& Playthrough::throwBall(int ballNumber, Vec2 cell, double way, double momentum) {
  // Does not ask whether the ball is visible, as shown() would, so that parked balls are counted
  // too.
  const auto isBall = [](const SeenObject& object) {
    return object.image() && object.image()->path.ends_with("/ball.png");
  };
  Body& ball = body(objects(isBall).at(ballNumber));
  ball.moveTo(cell - Vec2{cellSize * way, 0});
  ball.setType(Body::Type::dynamic);
  ball.setActive(true);
  // The push is scaled from frames to seconds: 30 a frame at 30 frames a second is 900.
  ball.push({momentum * framesPerSecond * way, 0});
  frames(3);
  ball.setType(Body::Type::fixed);
  ball.setActive(false);
  return *this;
}

}  // namespace kingfall
