/*
 * Builds a battle from the stored castle. The record's slots become walls, these replace the home
 * walls of round 1's extra-mode level, and a few settings are changed on top. The battle gets its
 * own results object, which writes just the best score of a victory.
 */
#include "custom/castleplay.h"

#include "battle/battle.h"
#include "builder/castle_layout.h"
#include "levels/round1/round1.h"
#include "progress/fields.h"

namespace kingfall {
namespace {

class CustomResults : public Results {
 public:
  explicit CustomResults(Record& data) : data_(data) {}

  bool onFinalScore(Outcome outcome, int score) override {
    // A defeat stops at the first test, so keepBest is not called and the answer is false.
    return outcome == Outcome::victory && keepBest(data_, field::customBest, score);
  }

 private:
  Record& data_;
};

std::vector<Wall> applyCastleLayout(const Record& data) {
  std::vector<Wall> walls;
  const auto add = [&](std::string_view material, GridCell cell) {
    // Cell (0, 0) goes to x 115, y 280; y falls as rows rise.
    walls.push_back(
        {{"images/", material}, {115 + cellSize * cell.column, 280 - cellSize * cell.row}});
  };
  for (const GridCell cell : castleBase()) add(castleBaseMaterial, cell);
  for (const Section& section : castleSections()) {
    for (const Slot& slot : section.slots) {
      if (data.get(slot.field) != 0) add(section.material, slot.cell);
    }
  }
  return walls;
}

Level customLevel(const Record& data) {
  using enum PanelButton;
  Level level = round1::extraModeLevel();
  level.home.walls = applyCastleLayout(data);
  level.power = {.baseForce = 680, .leverGain = 12};
  level.look.titleImage = "images/custom.png";
  level.look.titleSize = {422, 90};
  level.look.pausedTitleSize = {178, 38};
  level.look.pauseButtons = {back, mainMenu, replay};
  level.ending.victory.buttons = {replay, mainMenu, back};
  level.sounds.music = Sounds::Music::none;
  level.diagnosis = Diagnosis::leverAngle;
  return level;
}

}  // namespace

std::unique_ptr<Scene> enterCastlePlay(Stage& stage, GameState& gamestate) {
  // The walls are read from the record at this moment, so later edits show only in a new battle.
  return std::make_unique<Battle>(stage, gamestate, customLevel(stage.data),
                                  std::make_unique<CustomResults>(stage.data));
}

}  // namespace kingfall
