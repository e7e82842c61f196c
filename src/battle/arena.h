#pragma once

#include "battle/level.h"
#include "battle/props.h"
#include "platform/core/stage.h"

namespace kingfall {

// What every piece of the engine works with: the scene's stage, the level, and the field's groups.
struct Arena {
  Stage& stage;
  const Level& level;
  Props& props;
};

}  // namespace kingfall
