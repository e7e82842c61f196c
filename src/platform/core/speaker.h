#pragma once

#include <string>

#include "platform/process/clock.h"

namespace kingfall {

// Where sound goes. Paths lie below the assets folder.
class Speaker {
 public:
  virtual ~Speaker() = default;

  // Makes a sound ready, so that playing it later starts at once.
  virtual void load(const std::string& path) = 0;
  // Plays an effect over whatever else is sounding.
  virtual void play(const std::string& path) = 0;
  // Loops music without end, streamed beside the effects.
  virtual void playMusic(const std::string& path, Time fadeIn) = 0;
  virtual void stopMusic() = 0;
  // From 0 to 1. It lasts from scene to scene.
  virtual void setMasterVolume(double volume) = 0;
  // Stops every sound and frees what was loaded.
  virtual void reset() = 0;
};

}  // namespace kingfall
