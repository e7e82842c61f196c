/*
 * Runs a battle as a chain of phases and callbacks. A gunner's ready call starts two timers, one
 * for the shot and one for the turn's end. The end flips turn_ and sends the camera gliding to the
 * other guns, and its arrival lets the next gunner aim. A hit on a king or a choice in a panel
 * breaks the chain by cancelling both timers, so that no further shot or turn follows.
 */
#include "battle/battle.h"

#include <utility>

#include "platform/core/director.h"
#include "progress/scene_names.h"

namespace kingfall {
namespace {

// The least force that ends the battle; an impact of exactly 5 counts.
constexpr double kingStruckForce = 5;

Image& addCornerButton(Stage& stage, const std::string& path) {
  return stage.hud.addHidden({path, {52, 48}, stage.screen.point(0.83, 0.1)});
}

}  // namespace

// The shots and the gunner are handed the armament, so it has to be built first. They also reach
// into the battle's castles, controls and damage, which is why batteries_ stands after those among
// the members of Battle.
Battle::Battery::Battery(Battle& battle, Side side)
    : armament(battle.arena_, side),
      shots(battle.arena_, side, armament,
            [&battle, side](const Impact& impact) { battle.damage_.onBallImpact(side, impact); }),
      gunner(makeGunner({battle.arena_, side, armament, battle.castles_, battle.controls_,
                         [&battle] { battle.onGunnerReady(); }})) {}

// The parameter `level` is empty-handed once level_ has been moved from it, so everything after
// that has to read level_.
Battle::Battle(Stage& stage, GameState& gamestate, Level level, std::unique_ptr<Results> results)
    : stage_(stage),
      gamestate_(gamestate),
      level_(std::move(level)),
      results_(std::move(results)),
      adBanner_(stage.ads, AdClient::Format::banner),
      score_(stage, level_),
      controls_(stage.hud.add<Group>()),
      panels_(stage, level_, [this](PanelButton button) { leave(button); }),
      soundToggle_(stage, gamestate, stage.hud, level_.look.folder, stage.screen.point(0.94, 0.1)),
      optionsBtn_(addCornerButton(stage, level_.look.folder + "pauseBtn.png")),
      resumeBtn_(addCornerButton(stage, level_.look.folder + "resumeBtn.png")),
      popups_(stage),
      opening_(stage, level_, panels_,
               {.panEnded = [this] { onOpeningPanEnded(); }, .startPlay = [this] { startPlay(); }}),
      ending_(stage, level_, score_, popups_, panels_, adBanner_, *results_),
      props_(stage.view, level_.drawingOrder),
      scenery_(arena_),
      castles_(arena_),
      damage_(arena_, castles_, score_, popups_),
      camera_(stage),
      batteries_{{*this, Side::home}, {*this, Side::enemy}} {
  // The buttons that come and go.
  stage.comingImages.insert({optionsBtn_.path, resumeBtn_.path, level_.look.folder + "soundBtn.png",
                             level_.look.folder + "muteBtn.png"});
  panels_.hideWhileOpen(popups_.layer());
  popups_.keepClearOf(score_.frame());
  popups_.keepClearOf(soundToggle_.place());
  popups_.keepClearOf(optionsBtn_);
  optionsBtn_.onTap([this] { openPauseMenu(); });
  resumeBtn_.onTap([this] { closePauseMenu(); });
  for (const Side side : bothSides) {
    castles_.king(side).onImpact(
        [this, side](const Impact& impact) { onKingImpact(side, impact); });
  }
  if (gamestate.music && level_.sounds.music == Sounds::Music::bySetting) startMusic(stage.speaker);
}

// The one place that gives or takes the controls and the pause button.
void Battle::setPhase(Phase phase) {
  phase_ = phase;
  optionsBtn_.visible =
      phase == Phase::openingWithPause || (phase == Phase::aiming && turn_ == Side::home);
  resumeBtn_.visible = phase == Phase::paused;

  // Last, because a computer that finds its guns aimed already moves on to the next phase at once.
  const bool aiming = phase == Phase::aiming || phase == Phase::aimingUnderTitle;
  // The exchange stores the new value before the gunner is called. If a computer is ready at once,
  // the nested setPhase(underway) then finds true, and switches the aiming off again. Going from
  // aimingUnderTitle to aiming changes nothing here, so an aim already begun is not disturbed.
  if (std::exchange(gunnerAiming_, aiming) != aiming) batteries_[turn_].gunner->setAiming(aiming);
}

void Battle::onOpeningPanEnded() {
  // Play may have started, or a panel may have been left, before the pan ends; a late pan must not
  // set the phase back.
  if (phase_ != Phase::opening) return;
  if (level_.opening.atPanEnd == Opening::Early::pauseButton) setPhase(Phase::openingWithPause);
  if (level_.opening.atPanEnd == Opening::Early::controls) setPhase(Phase::aimingUnderTitle);
}

void Battle::startPlay() {
  // A player who got something early may have paused or fired by now.
  if (phase_ == Phase::opening || phase_ == Phase::openingWithPause ||
      phase_ == Phase::aimingUnderTitle) {
    setPhase(Phase::aiming);
  }
}

void Battle::onGunnerReady() {
  setPhase(Phase::underway);
  scenery_.startParallax();
  const Turn& turn = level_.army(turn_).turn;
  // Both timers count from now, not from each other: a fireDelay of 1 s and a length of 6 s leave
  // 5 s between the shot and the end of the turn.
  fireTimer_ = stage_.timers.after(turn.fireDelay, [this] { fire(); });
  turnEndTimer_ = stage_.timers.after(turn.length, [this] { endTurn(); });
}

void Battle::fire() {
  // With Parking::atReply the other side's balls have stayed in the field through this side's
  // aiming, and go only now.
  parkBalls(opposite(turn_), Turn::Parking::atReply);
  Battery& battery = batteries_[turn_];
  // As the argument, onFire runs before the shot. A computer at cannons still sets its final
  // angles there.
  battery.shots.fire(battery.gunner->onFire());
  camera_.follow([&battery] { return battery.shots.view(); });
}

void Battle::endTurn() {
  parkBalls(turn_, Turn::Parking::atTurnEnd);
  if (turn_ == Side::enemy) scenery_.restParallax(Parallax::Rest::atEnemyTurnEnd);
  // Must come before the glide, whose target and speed are those of the side whose turn begins.
  // The target is asked for again at each step, so it keeps up with a tank.
  turn_ = opposite(turn_);
  camera_.glide([this] { return viewXOf(turn_); }, level_.army(turn_).turn.panSpeed,
                [this] { onCameraArrived(); });
}

void Battle::onCameraArrived() {
  if (level_.army(turn_).turn.arrival == Turn::Arrival::exact) {
    // A glide ends with less than a step to go, up to 7 units at the default speed. An exact
    // arrival closes that gap.
    stage_.view.position.x = viewXOf(turn_);
  }
  scenery_.restParallax(Parallax::Rest::onEveryArrival);
  if (turn_ == Side::home) scenery_.restParallax(Parallax::Rest::onArrivalHome);
  setPhase(Phase::aiming);
}

double Battle::viewXOf(Side side) const {
  // The view is an offset, so it moves against the guns: with a viewX of -2000, guns that have
  // moved by 100 need -2100.
  return level_.army(side).turn.viewX - batteries_[side].armament.travel();
}

void Battle::parkBalls(Side side, Turn::Parking moment) {
  Battery& battery = batteries_[side];
  // A side parks only at the moment its level names, and balls already parked are left alone, so
  // that the gunner is not told twice.
  if (moment != level_.army(side).turn.parking || battery.shots.parked()) return;
  battery.shots.park();
  battery.gunner->onBallsParked();
}

void Battle::openPauseMenu() {
  stage_.speaker.play(tapSound);
  setPhase(Phase::paused);
  panels_.showPause();
  adBanner_.show();
}

void Battle::closePauseMenu() {
  stage_.speaker.play(tapSound);
  panels_.close();
  adBanner_.hide();
  setPhase(Phase::aiming);
}

void Battle::onKingImpact(Side side, const Impact& impact) {
  // The first hard enough hit decides the battle; later ones, on either king, find the phase over.
  if (phase_ == Phase::over || impact.force < kingStruckForce) return;
  const Outcome outcome = side == Side::enemy ? Outcome::victory : Outcome::defeat;

  setPhase(Phase::over);
  halt();
  // Balls that wait for the reply can strike while the player aims or has paused, so the pause
  // panel and its banner may be open.
  panels_.close();
  adBanner_.hide();
  // The camera follows balls from the shot to the end of that turn; a glide always stops.
  const bool following = !batteries_[turn_].shots.parked();
  const Following camera = level_.army(turn_).shot.cameraAtEnd[outcome];
  // A glide left running would arrive and set the phase back to aiming. A camera that follows
  // balls may go on, as the shooting side's look decides for this outcome.
  if (!following || camera == Following::stops) camera_.stop();
  for (const Side shooter : bothSides) batteries_[shooter].shots.onKingStruck(outcome);

  ending_.play(outcome, impact.other.shape().position, [this, outcome] {
    if (level_.ending[outcome].cameraAfterNotice == Following::stops) camera_.stop();
  });
}

void Battle::halt() {
  fireTimer_.cancel();
  turnEndTimer_.cancel();
  damage_.stop();
  scenery_.freeze();
}

void Battle::leave(PanelButton button) {
  phase_ = Phase::over;  // directly, so that the buttons fade out as they are
  halt();
  camera_.stop();
  adBanner_.hide();
  if (button == PanelButton::mainMenu) return stage_.scenes.goTo(scene::mainmenu);
  // Set only on the way to the reloader: true for a replay, false for the other buttons that lead
  // there.
  gamestate_.restart = button == PanelButton::replay;
  stage_.scenes.goTo(scene::reloader);
}

}  // namespace kingfall
