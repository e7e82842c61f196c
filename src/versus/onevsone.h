#pragma once

#include <memory>

#include "platform/core/stage.h"
#include "progress/gamestate.h"

namespace kingfall {

// Two people take turns on one device. One signed balance tells who leads: player 1, at home, from
// above 0.
std::unique_ptr<Scene> enterOneVsOne(Stage& stage, GameState& gamestate);

}  // namespace kingfall
