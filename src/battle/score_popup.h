#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/stage.h"

namespace kingfall {

enum class Popup {
  gain,        // drifts up and to the left
  loss,        // up and to the right
  fadingLoss,  // the same, a little longer, fading at the end
};

// The pictures of amounts won and lost, which drift away from where they were earned. They move
// with the field, over all of it, and under the head-up display: a camera that glides on after a
// popup was born slides it under the score's frame and the buttons as it does the bricks.
class ScorePopups {
 public:
  // Makes their layer, between the field and the head-up display.
  explicit ScorePopups(Stage& stage);

  // Every popup keeps clear of where this piece of the head-up display stands, shown or not.
  void keepClearOf(const Shape& shape);

  // Shows the picture beside a spot in the field, a moment from now, until it has drifted away.
  // With the camera where it stands then, one that would drift off the screen or over what it
  // keeps clear of starts as far in or as much lower as it needs, and one that would land on
  // another still in the air comes just below it instead.
  void spawn(const std::string& image, Vec2 spot, Popup kind);
  Group& layer() { return layer_; }

 private:
  Vec2 onTheScreen(Vec2 at, Vec2 travel) const;
  Vec2 clearPlace(Vec2 at) const;

  Stage& stage_;
  Group& layer_;
  std::vector<const Shape*> clearOf_;
  std::vector<std::shared_ptr<Image>> live_;
};

}  // namespace kingfall
