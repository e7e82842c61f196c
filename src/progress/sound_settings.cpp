/*
 * Keeps the sound switch in step in three places: the record, the game state that scenes share,
 * and the speaker's master volume. syncAudioSettings copies from the record to the state; a tap on
 * SoundToggle writes both, and applySoundSettings then carries the state to the speaker and to the
 * two buttons.
 */
#include "progress/sound_settings.h"

#include "progress/fields.h"

namespace kingfall {

using namespace std::chrono_literals;

void syncAudioSettings(const Record& data, GameState& gamestate) {
  const auto copy = [&](const char* name, bool& setting) {
    // A field that is absent or holds some other number leaves the setting as it was.
    if (data.get(name) == 0) setting = false;
    if (data.get(name) == 1) setting = true;
  };
  copy(field::volume, gamestate.volume);
  copy(field::music, gamestate.music);
}

void startMusic(Speaker& speaker) {
  speaker.playMusic("sounds/bgmusic.wav", 1300ms);
}

SoundToggle::SoundToggle(Stage& stage, GameState& gamestate, Group& parent,
                         const std::string& folder, Vec2 at)
    : stage_(stage),
      gamestate_(gamestate),
      soundBtn_(parent.add({folder + "soundBtn.png", {52, 48}, at})),
      muteBtn_(parent.add({folder + "muteBtn.png", {52, 48}, at})) {
  stage.speaker.load(tapSound);
  // Whichever look is hidden shows at a tap, which waits for no file.
  stage.comingImages.insert({soundBtn_.path, muteBtn_.path});
  soundBtn_.onTap([this] { muteSound(); });
  muteBtn_.onTap([this] { unmuteSound(); });
  applySoundSettings();
}

void SoundToggle::muteSound() {
  stage_.data.set(field::volume, 0);
  gamestate_.volume = false;
  applySoundSettings();
}

void SoundToggle::unmuteSound() {
  stage_.data.set(field::volume, 1);
  gamestate_.volume = true;
  applySoundSettings();
  // Played last, once the master volume is back at 1, since at 0 the tap would go unheard.
  stage_.speaker.play(tapSound);
}

void SoundToggle::applySoundSettings() {
  stage_.speaker.setMasterVolume(gamestate_.volume ? 1 : 0);
  soundBtn_.visible = gamestate_.volume;
  muteBtn_.visible = !gamestate_.volume;
}

}  // namespace kingfall
