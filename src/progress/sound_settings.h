#pragma once

#include <string>

#include "platform/core/stage.h"
#include "progress/gamestate.h"

namespace kingfall {

constexpr auto tapSound = "sounds/tapsound.wav";

// Brings the game state's sound settings in line with the record's.
void syncAudioSettings(const Record& data, GameState& gamestate);

// From its beginning, fading in.
void startMusic(Speaker& speaker);

// The sound button and the mute button, which take turns in one place. Switching sets the master
// volume only, so the music plays on unheard.
class SoundToggle {
 public:
  SoundToggle(Stage& stage, GameState& gamestate, Group& parent, const std::string& folder,
              Vec2 at);

  // Where both stand.
  const Image& place() const { return soundBtn_; }

 private:
  void muteSound();
  void unmuteSound();
  void applySoundSettings();

  Stage& stage_;
  GameState& gamestate_;
  Image& soundBtn_;
  Image& muteBtn_;
};

}  // namespace kingfall
