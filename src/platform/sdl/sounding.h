#pragma once

#include <SDL_mixer.h>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "platform/process/clock.h"
#include "platform/sdl/mixer.h"
#include "platform/sdl/sound_device.h"

namespace kingfall::sdl {

// What SDL_mixer is to play, as the sound thread last gave it, and what it plays. Everything here
// is done with the device locked: either by the sound thread, or by SDL's as it mixes.
//
// A change that stops anything that sounds does not stop it at once: it turns the output to
// stopping, and the mix halts what stops at the end of the buffer that fades out, however late the
// device asks for that buffer. So a device that is held up, lost or closed meanwhile leaves nothing
// half-done.
class Sounding {
 public:
  using Clock = std::chrono::steady_clock;

  // An effect whose sound has been read, and when the game played it.
  struct LoadedEffect {
    std::shared_ptr<Mix_Chunk> chunk;
    Clock::time_point asked;
  };
  // What is to sound from now on.
  struct Aim {
    double volume = 1;
    std::shared_ptr<Mix_Music> music;  // none while its file is being read
    bool musicOn = false;
    Clock::time_point musicSince;  // when it began, fading in
    Time fadeIn{};
  };
  // Besides the aim: whether every effect stops, the effects to start, what is loaded no more (and
  // is freed once it is halted), and whether the device has just opened.
  struct Change {
    bool halt = false;
    std::vector<LoadedEffect> effects;
    std::vector<std::shared_ptr<void>> freed;
    bool reopened = false;
  };

  // Carries out the change at once where nothing that sounds stops, or else at the end of the fade
  // out that it begins.
  void update(SoundDevice& device, const Aim& aim, Change change);
  // At the end of a fade out, or at once: halts what stops and starts what waits. It returns what
  // is heard from now on, given `now`, the output until then.
  Output endFade(Output now);
  // Halts everything, and drops what it holds, as the device closes.
  void clear();

 private:
  bool stopsAnything() const;
  bool keepsMusic() const;
  void startMusic();

  Aim aim_;
  Change waiting_;
  std::shared_ptr<Mix_Music> playing_;
  std::optional<Clock::time_point> playingSince_;  // the aim's musicSince, while it sounds
};

}  // namespace kingfall::sdl
