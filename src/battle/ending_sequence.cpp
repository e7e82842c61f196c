/*
 * Plays out the end of a battle on timers that all count from the hit. The cry, tune, final
 * points, banner and panel each have their own time in the level's finale. The points settle the
 * final score and whether it is a new best, which the result panel shows later, directly or after
 * a notice has been closed.
 */
#include "battle/ending_sequence.h"

namespace kingfall {

using namespace std::chrono_literals;

namespace {

constexpr auto victoryYell = "sounds/victory_yell.wav";

}  // namespace

EndingSequence::EndingSequence(Stage& stage, const Level& level, Score& score, ScorePopups& popups,
                               Panels& panels, Ad& banner, Results& results)
    : stage_(stage),
      level_(level),
      score_(score),
      popups_(popups),
      panels_(panels),
      banner_(banner),
      results_(results) {
  for (const Finale* finale : {&level.ending.victory, &level.ending.defeat}) {
    stage.speaker.load(finale->cry);
    stage.speaker.load(finale->tune);
  }
  stage.speaker.load(victoryYell);
}

void EndingSequence::play(Outcome outcome, Vec2 spot, const std::function<void()>& onNoticeClosed) {
  const Finale& finale = level_.ending[outcome];
  panels_.expectResult(finale);
  Timers& timers = stage_.timers;
  // What belongs to the hit itself does not wait for the next frame's timers.
  const auto at = [&timers](Time time, const std::function<void()>& action) {
    if (time == 0ms) return action();
    timers.after(time, action);
  };

  at(finale.cryAt, [this, &finale] { stage_.speaker.play(finale.cry); });
  // A finale worth 0 points shows its popup as a loss.
  popups_.spawn(finale.popup, spot, finale.points > 0 ? Popup::gain : Popup::loss);
  at(finale.tuneAt, [this, &finale] { stage_.speaker.play(finale.tune); });
  at(finale.pointsAt, [this, outcome] { addFinalScore(outcome); });
  // Without a time of its own the banner comes along with the panel.
  at(finale.bannerAt.value_or(finale.panelAt), [this] { banner_.show(); });
  // onNoticeClosed is copied, because the caller's function may be gone when the timer runs. The
  // finale is held by reference and lives in the level, which has to outlast the timers.
  at(finale.panelAt, [this, &finale, outcome, onNoticeClosed] {
    if (finale.panel == Outcome::victory) stage_.speaker.play(victoryYell);
    // With no notice to close, onNoticeClosed is not called.
    if (!finale.notice) return showPanel(outcome);
    panels_.showNotice(*finale.notice, [this, outcome, onNoticeClosed] {
      onNoticeClosed();
      showPanel(outcome);
    });
  });
}

void EndingSequence::addFinalScore(Outcome outcome) {
  score_.add(level_.ending[outcome].points);
  // Has to follow the adding of points, so that the results get the full score. showPanel reads
  // newHighScore_, so pointsAt must not be later than panelAt.
  newHighScore_ = results_.onFinalScore(outcome, score_.value());
  if (newHighScore_ && level_.diagnosis == Diagnosis::newBest) {
    stage_.console(std::to_string(score_.value()));
  }
}

void EndingSequence::showPanel(Outcome outcome) {
  panels_.showResult(level_.ending[outcome], score_, newHighScore_);
  results_.onPanel(outcome, score_.value());
}

}  // namespace kingfall
