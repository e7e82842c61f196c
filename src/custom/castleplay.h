#pragma once

#include <memory>

#include "platform/core/stage.h"
#include "progress/gamestate.h"

namespace kingfall {

// A battle from the castle that the builder has stored. It keeps its own best score, and counts as
// neither a win nor a loss.
std::unique_ptr<Scene> enterCastlePlay(Stage& stage, GameState& gamestate);

}  // namespace kingfall
