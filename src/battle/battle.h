#pragma once

#include <memory>

#include "battle/camera.h"
#include "battle/damage.h"
#include "battle/ending_sequence.h"
#include "battle/gunners/gunner.h"
#include "battle/opening_sequence.h"
#include "battle/scenery.h"
#include "battle/shots.h"
#include "progress/sound_settings.h"

namespace kingfall {

// The scene that plays a level. Both sides take the same turn: the camera glides to their guns,
// their gunner aims, the shot flies, and after a set time the other side's turn begins.
class Battle : public Scene {
 public:
  Battle(Stage& stage, GameState& gamestate, Level level, std::unique_ptr<Results> results);

 private:
  enum class Phase {
    opening,
    openingWithPause,  // the pause button has come ahead of the controls
    aimingUnderTitle,  // the controls have come ahead of the pause button
    aiming,
    paused,
    underway,  // from a gunner's word until the camera has reached the next gunner
    over,
  };

  struct Battery {
    Battery(Battle& battle, Side side);

    Armament armament;
    Shots shots;
    std::unique_ptr<Gunner> gunner;
  };

  void setPhase(Phase phase);
  void onOpeningPanEnded();
  void startPlay();

  void onGunnerReady();
  void fire();
  void endTurn();
  void onCameraArrived();
  double viewXOf(Side side) const;
  void parkBalls(Side side, Turn::Parking moment);

  void openPauseMenu();
  void closePauseMenu();
  void onKingImpact(Side side, const Impact& impact);
  void halt();
  void leave(PanelButton button);

  Stage& stage_;
  GameState& gamestate_;
  const Level level_;
  const std::unique_ptr<Results> results_;
  Ad adBanner_;

  // The head-up display, from back to front.
  Score score_;
  Group& controls_;
  Panels panels_;
  SoundToggle soundToggle_;
  Image& optionsBtn_;
  Image& resumeBtn_;
  ScorePopups popups_;  // under all of these, over the field; hidden while a panel shows

  OpeningSequence opening_;
  EndingSequence ending_;

  Props props_;
  const Arena arena_{stage_, level_, props_};
  Scenery scenery_;
  Castles castles_;
  Damage damage_;
  Camera camera_;
  PerSide<Battery> batteries_;

  Phase phase_ = Phase::opening;
  Side turn_ = Side::home;
  bool gunnerAiming_ = false;

  Subscription fireTimer_;
  Subscription turnEndTimer_;
};

}  // namespace kingfall
