/*
 * Runs two timed strands side by side, the title's fading and the camera's sweep. Either the
 * title's own timer or the end of the sweep removes the title, as the level chooses. Removal leads
 * through the intro pages, one per OK, to startPlay.
 */
#include "battle/opening_sequence.h"

namespace kingfall {

using namespace std::chrono_literals;

OpeningSequence::OpeningSequence(Stage& stage, const Level& level, Panels& panels, Events events)
    : stage_(stage),
      opening_(level.opening),
      panels_(panels),
      events_(std::move(events)),
      title_(stage.hud.add({.path = level.look.titleImage,
                            .size = level.look.titleSize,
                            .at = stage.screen.centre(),
                            .alpha = 0})) {
  title_.toBack();
  titleTimers_.push_back(stage.timers.after(opening_.titleAt, [this] { playTitleIntro(); }));
  stage.view.position.x = -2600;
  stage.timers.after(opening_.panAt, [this] { openingPan(); });
}

void OpeningSequence::playTitleIntro() {
  Timers& timers = stage_.timers;
  titleTimers_ = {
      timers.repeat(opening_.titleFadeStep, 10, [this](int) { title_.alpha += 0.1; }),
      timers.after(opening_.titleFadeOutAt,
                   [this, &timers] {
                     // Ten steps of 0.09 leave a full title at about 0.1; removeTitle clears the
                     // rest.
                     titleTimers_.push_back(
                         timers.repeat(75ms, 10, [this](int) { title_.alpha -= 0.09; }));
                   }),
      timers.after(4000ms, [this] { removeTitle(); }),
  };
}

void OpeningSequence::openingPan() {
  pan_ = stage_.timers.every(6ms, [this] {
    double& x = stage_.view.position.x;
    x += opening_.panStep;
    if (x <= 0) return;

    x = 0;
    pan_.cancel();
    // Comes before removeTitle, which calls startPlay at once if there are no intro pages.
    events_.panEnded();
    if (opening_.end == Opening::End::withPan) removeTitle();
  });
}

void OpeningSequence::removeTitle() {
  // When the sweep removes the title, its own removal may still be pending and would otherwise
  // start the intro pages a second time.
  for (Subscription& timer : titleTimers_) timer.cancel();
  title_.alpha = 0;
  title_.visible = false;
  showIntroPanel(0);
}

void OpeningSequence::showIntroPanel(std::size_t page) {
  if (page == opening_.introPages.size()) return events_.startPlay();
  panels_.showNotice(opening_.introPages[page], [this, page] { showIntroPanel(page + 1); });
}

}  // namespace kingfall
