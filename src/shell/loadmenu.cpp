/*
 * Shows the splash and sets the timers that fade it in and lead on to the main menu. It reads the
 * saved volume straight from the record, since the game state is not at hand here.
 */
#include "shell/loadmenu.h"

#include "platform/core/director.h"
#include "progress/fields.h"
#include "progress/scene_names.h"

namespace kingfall {

using namespace std::chrono_literals;

LoadMenu::LoadMenu(Stage& stage) {
  Image& splash = stage.view.add({.path = "images/splashscreen.png",
                                  .size = {480, 320},
                                  .at = stage.screen.centre(),
                                  .alpha = 0});
  stage.timers.repeat(260ms, 26, [&splash](int) { splash.alpha += 0.04; });

  // On a first run there is no setting yet, and the splash is silent.
  const auto volume = stage.data.get(field::volume);
  if (volume == 0) stage.speaker.setMasterVolume(0);
  if (volume == 1) {
    // A fifth of full volume, which holds until something sets the master volume again, as
    // SoundToggle does when it is built.
    stage.speaker.setMasterVolume(0.2);
    stage.speaker.play("sounds/splash_sound.wav");
  }

  stage.timers.after(5000ms, [&stage] { stage.scenes.goTo(scene::mainmenu, 350ms); });
}

}  // namespace kingfall
