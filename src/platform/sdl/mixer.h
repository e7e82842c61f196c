#pragma once

#include <filesystem>
#include <map>
#include <memory>

#include "platform/console.h"
#include "platform/speaker.h"

struct Mix_Chunk;

namespace kingfall::sdl {

// The machine's sound device. Where there is none, it says so once and stays silent.
class Mixer : public Speaker {
 public:
  Mixer(std::filesystem::path assets, const Console& console);
  ~Mixer() override;

  void load(const std::string& path) override;
  void play(const std::string& path) override;
  void playMusic(const std::string& path, Time fadeIn) override;
  void stopMusic() override;
  void setMasterVolume(double volume) override;
  void reset() override;

 private:
  std::filesystem::path assets_;
  bool open_ = false;
  std::map<std::string, std::shared_ptr<Mix_Chunk>> chunks_;
};

}  // namespace kingfall::sdl
