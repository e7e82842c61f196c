#pragma once

#include <SDL_mixer.h>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "platform/process/clock.h"
#include "platform/sdl/sound_device.h"

namespace kingfall::sdl {

// What SDL_mixer is to play, as the sound thread last gave it, and what it plays. Everything here
// is done with the device locked: either by the sound thread, or by SDL's as it mixes.
//
// A change that stops what sounds is a wish: it turns the output to stopping, and the mix carries
// it out at the end of the buffer that fades, however late the device asks for that buffer. So a
// device that is held up, lost or closed meanwhile leaves nothing half-done.
class Sounding {
 public:
  using Clock = std::chrono::steady_clock;

  struct Effect {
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
    std::vector<Effect> effects;
    std::vector<std::shared_ptr<void>> freed;
    bool reopened = false;
  };

  // At once where nothing that sounds stops, or else at the end of the fade that it begins.
  void give(SoundDevice& device, const Aim& aim, Change change);
  // Halts what stops and starts what waits. What it returns follows `now`.
  Output settle(Output now);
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
