#pragma once

#include <functional>
#include <vector>

#include "battle/panels.h"

namespace kingfall {

// The title, the camera's sweep home and the intro pages.
class OpeningSequence {
 public:
  struct Events {
    std::function<void()> panEnded;
    std::function<void()> startPlay;
  };

  // Moves the view to where the sweep begins.
  OpeningSequence(Stage& stage, const Level& level, Panels& panels, Events events);

 private:
  void playTitleIntro();
  void openingPan();
  void removeTitle();
  void showIntroPanel(std::size_t page);

  Stage& stage_;
  const Opening& opening_;
  Panels& panels_;
  Events events_;
  Image& title_;
  std::vector<Subscription> titleTimers_;
  Subscription pan_;
};

}  // namespace kingfall
