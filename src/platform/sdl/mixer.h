#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "platform/console.h"
#include "platform/speaker.h"

struct Mix_Chunk;
struct _Mix_Music;  // NOLINT(bugprone-reserved-identifier): SDL_mixer names its music so

namespace kingfall::sdl {

// The machine's sound device. Where there is none, it says so once and stays silent. A sound that
// is missing or cannot be read stays silent too, and is named on the console once.
class Mixer : public Speaker {
 public:
  Mixer(std::filesystem::path assets, Console console);
  ~Mixer() override;

  void load(const std::string& path) override;
  void play(const std::string& path) override;
  void playMusic(const std::string& path, Time fadeIn) override;
  void stopMusic() override;
  void setMasterVolume(double volume) override;
  void reset() override;

 private:
  // The file, or an empty path when it cannot be played.
  std::filesystem::path readableFile(const std::string& path);
  void sayOnce(const std::string& path, const std::string& why);

  std::filesystem::path assets_;
  Console console_;
  bool open_ = false;
  std::map<std::string, std::shared_ptr<Mix_Chunk>> chunks_;  // null for silence
  std::shared_ptr<_Mix_Music> music_;                         // streamed from its file
  std::string musicPath_;
  std::set<std::string> named_;  // the sounds that the console has heard of
};

}  // namespace kingfall::sdl
