#pragma once

#include "platform/core/geometry.h"

namespace kingfall {

struct Touch {
  enum class Phase { began, moved, ended, cancelled };

  Phase phase;
  Vec2 at;  // on the screen, wherever the camera stands
};

}  // namespace kingfall
