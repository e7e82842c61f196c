#pragma once

#include <gmock/gmock.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "playtest/playtest.h"

namespace kingfall {

inline void PrintTo(Vec2 point, std::ostream* out) {
  *out << '(' << point.x << ", " << point.y << ')';
}

MATCHER_P(IsAt, expected, "") {
  return length(arg - expected) < 0.06;
}

// Whether the boxes of two objects, unturned, share more than an edge.
inline bool boxesOverlap(const SeenObject& one, const SeenObject& other) {
  const Vec2 gap = one.screen - other.screen;
  const Vec2 least = one.size().centre() + other.size().centre() - Vec2{0.01, 0.01};
  return std::abs(gap.x) < least.x && std::abs(gap.y) < least.y;
}

// The game as a test plays it. Images are named by any piece of their path. Whatever cannot be
// found, or does not come within a minute of game time, throws.
class Playthrough : public Playtest {
 public:
  explicit Playthrough(const std::string& scene, std::uint32_t seed = 1)
      : Playtest({.scene = scene, .seed = seed}) {}
  explicit Playthrough(const Options& options) : Playtest(options) {}

  // Looking.
  const std::string& scene() const { return runtime().scenes.current(); }
  double sceneTime() const { return inMilliseconds(stage().timers.now()); }
  Vec2 camera() const { return stage().view.position; }
  Record& data() { return runtime().data; }
  bool banner() const { return runtime().ads.shown(AdClient::Format::banner); }
  std::vector<SeenObject> shown(const std::string& image) const;
  bool shows(const std::string& image) const { return !shown(image).empty(); }
  SeenObject find(const std::string& image) const;  // the topmost shown
  bool takesTouches(const std::string& image) const;
  std::vector<std::string> texts() const;
  // The sounds since the last call, without their folder.
  std::vector<std::string> heard();
  bool controlsOn() const { return takesTouches("sword_small") || takesTouches("fire_button"); }
  bool resultShows() const { return shows("win_bg") || shows("lose_bg"); }

  // Waiting.
  Playthrough& frames(int count);
  Playthrough& wait(Time time);
  Playthrough& until(const std::function<bool()>& condition);
  Playthrough& awaitImage(const std::string& image);
  Playthrough& awaitScene(const std::string& name);
  // Until a person has the controls, tapping through any intro pages.
  Playthrough& awaitTurn();

  // Touching. Each runs the frame that delivers the touch.
  Playthrough& touch(Touch::Phase phase, Vec2 at);
  Playthrough& press(const std::string& image) {
    return touch(Touch::Phase::began, find(image).screen);
  }
  Playthrough& liftAt(Vec2 at) { return touch(Touch::Phase::ended, at); }
  Playthrough& tapAt(Vec2 at);
  Playthrough& tap(const std::string& image) { return tapAt(find(image).screen); }
  // Fires the guns as they stand, whoever has the turn.
  Playthrough& pullTrigger();

  // Meddling, for what play cannot bring about at a chosen moment.
  Body& body(const SeenObject& object) const { return const_cast<Body&>(*bodyOf(object)); }
  // Knocks the king down onto whatever he stands on.
  Playthrough& strike(const std::string& king);
  // Throws a ball of the field, counted from the first, at the cell from its neighbour on one side
  // (way 1 from the left, -1 from the right) with this momentum a frame, and parks it again.
  Playthrough& throwBall(int ballNumber, Vec2 cell, double way, double momentum = 30);
};

}  // namespace kingfall
