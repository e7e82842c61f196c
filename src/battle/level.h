#pragma once

#include <optional>
#include <string>
#include <vector>

#include "battle/army.h"
#include "battle/field.h"
#include "battle/notice.h"
#include "platform/core/text.h"
#include "progress/stars.h"

namespace kingfall {

// The title fades in and out while the camera sweeps home from beyond the enemy.
struct Opening {
  enum class End { afterTitle, withPan };
  enum class Early { nothing, pauseButton, controls };

  Time titleAt = std::chrono::milliseconds{100};
  Time titleFadeStep = std::chrono::milliseconds{70};
  Time titleFadeOutAt = std::chrono::milliseconds{3200};  // after `titleAt`
  Time panAt = std::chrono::milliseconds{5};
  double panStep = 20;
  Early atPanEnd = Early::nothing;  // what the player gets ahead of the rest
  End end = End::afterTitle;
  std::vector<Notice> introPages;
};

// A person's force: baseForce + powerFactor × the battle's power roll + leverGain × the pull.
struct Power {
  double baseForce = 0;
  double powerFactor = 0;
  double leverGain = 0;
};

// The computer draws its aim anew each turn and never looks at the field.
struct Opponent {
  enum class Aim { withinOneDegree, exact };

  struct Reroll {
    Range force;
    Range angle;
  };

  Range enemyForce;
  Range enemyAngle;
  std::vector<Range> higherGuns;  // each one's angle, relative to that of the gun below
  Aim aim = Aim::exact;
  std::optional<Reroll> rerollAtFire;
};

enum class PanelButton { replay, mainMenu, nextLevel, back };

// The head-up display and its panels.
struct Look {
  enum class Dimmer { overFrames, behindAll };

  std::string folder;
  std::string resultFolder;  // of the dimmer, the stars and the result panels
  std::string resultScoreFrame = "score_border2.png";
  Colour scoreColour = black;
  Dimmer dimmer = Dimmer::overFrames;

  std::string titleImage;
  Size titleSize{305, 101};
  Size pausedTitleSize{117, 38};
  std::vector<PanelButton> pauseButtons{PanelButton::mainMenu, PanelButton::replay};
};

struct Sounds {
  enum class Music { bySetting, none };

  std::string cracking = "sounds/cracking.wav";
  std::string explosion = "sounds/explosion.wav";
  std::string brickBoom = "sounds/brickboom.wav";
  Music music = Music::bySetting;
};

// Words on the result panel, for where its pictures alone do not say who won: a picture of them in
// the game's lettering, as large as the room under the buttons allows, up to `size`. Where the
// panel is too short for `leastHeight`, the buttons shrink to make room for that.
struct Caption {
  std::string image;
  Size size;
  double leastHeight = 0;
};

// What follows the hit on one king. Times count from the hit.
struct Finale {
  std::string cry;
  Time cryAt{};
  std::string popup;
  std::string tune;
  Time tuneAt{};
  int points = 0;
  Time pointsAt{};
  Time panelAt{};
  std::optional<Time> bannerAt;  // else with the panel
  std::optional<Notice> notice;  // comes in the panel's place, which waits for its OK
  Following cameraAfterNotice = Following::stops;
  Outcome panel = Outcome::victory;
  std::vector<PanelButton> buttons{PanelButton::replay, PanelButton::mainMenu};
  std::optional<Caption> caption;  // under the buttons
};

enum class Scoring {
  floored,  // never below 0
  balance,  // signed; the frame's colour shows who leads, and a layer is worth as much to either
};

// Lines for the console beyond those of the shots.
enum class Diagnosis { none, leverAngle, newBest };

// A battle, as a value. The engine plays any of them and never asks which one it has.
struct Level {
  Opening opening;
  Field field;
  Army home;
  Army enemy;
  PropList drawingOrder;  // at entry
  Power power;
  Opponent opponent;
  Scoring scoring = Scoring::floored;
  PerOutcome<Finale> ending;
  std::optional<StarBands> starBands;
  Look look;
  Sounds sounds;
  Diagnosis diagnosis = Diagnosis::none;

  Army& army(Side side) { return side == Side::home ? home : enemy; }
  const Army& army(Side side) const { return side == Side::home ? home : enemy; }
};

}  // namespace kingfall
