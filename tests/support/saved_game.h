#pragma once

#include "builder/castle_layout.h"
#include "support/playthrough.h"

namespace kingfall {

// A brick in every slot, since the king of an empty castle seldom lives to see a second turn.
inline Fields solidCustomCastle() {
  Fields fields;
  for (const Section& section : castleSections()) {
    for (const Slot& slot : section.slots) fields[slot.field] = 1;
  }
  return fields;
}

// A documents folder with a save file, which lasts from one run of the game to the next.
class SavedGame {
 public:
  explicit SavedGame(const Fields& fields = {}) {
    if (!fields.empty()) file().write(fields);
  }

  Playtest::Options start(const std::string& scene = "") const {
    return {.scene = scene, .documents = folder_.path()};
  }

  Fields onDisk() const { return file().read(); }

 private:
  SaveFile file() const {
    return {folder_.path() / "progress.json",
            [](const std::string& line) { ADD_FAILURE() << line; }};
  }

  TemporaryFolder folder_;
};

}  // namespace kingfall
