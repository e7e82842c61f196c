#pragma once

#include <optional>

namespace kingfall {

// What scenes tell each other during one run. None of it is saved.
struct GameState {
  // The value of `level` that marks the two-player battle.
  static constexpr int twoPlayerLevel = 6;

  // The record's sound settings as the main menu last saw them.
  bool volume = true;
  bool music = true;

  // For the reloader: play the same battle again, or go on.
  std::optional<bool> restart;
  std::optional<int> level;
};

}  // namespace kingfall
