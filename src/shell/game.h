#pragma once

#include <string>

#include "platform/core/runtime.h"
#include "progress/gamestate.h"

namespace kingfall {

// Kingfall: the runtime with every scene registered.
class Game {
 public:
  explicit Game(const Host& host);

  // Starts with the splash, as a player does.
  void start();
  // Starts in any scene, with what the way there would have prepared.
  void startAt(const std::string& scene);

  Runtime& runtime() { return runtime_; }
  const Runtime& runtime() const { return runtime_; }

 private:
  GameState gamestate_;
  Runtime runtime_;
};

}  // namespace kingfall
