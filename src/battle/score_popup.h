#pragma once

#include <string>

#include "platform/stage.h"

namespace kingfall {

enum class Popup {
  gain,        // drifts up and to the left
  loss,        // up and to the right
  fadingLoss,  // the same, a little longer, fading at the end
};

// Shows the picture of an amount beside a spot in the field, a moment from now, until it has
// drifted away.
void spawnScorePopup(Stage& stage, const std::string& image, Vec2 spot, Popup kind);

}  // namespace kingfall
