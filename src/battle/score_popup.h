#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/stage.h"

namespace kingfall {

enum class Popup {
  gain,        // drifts up and to the left
  loss,        // up and to the right
  fadingLoss,  // the same, a little longer, fading at the end
};

// The pictures of amounts won and lost, which drift away from where they were earned. They move
// with the field but stand over the head-up display, so that nothing there hides them.
class ScorePopups {
 public:
  // Makes their layer, over whatever the head-up display has by then.
  explicit ScorePopups(Stage& stage);

  // Shows the picture beside a spot in the field, a moment from now, until it has drifted away.
  // One that would drift off the top of the screen starts lower, and one that would land on another
  // still in the air comes just below it instead.
  void spawn(const std::string& image, Vec2 spot, Popup kind);
  Group& layer() { return layer_; }

 private:
  Vec2 belowTheTop(Vec2 at, int steps) const;
  Vec2 clearPlace(Vec2 at) const;

  Stage& stage_;
  Group& layer_;
  std::vector<std::shared_ptr<Image>> live_;
};

}  // namespace kingfall
