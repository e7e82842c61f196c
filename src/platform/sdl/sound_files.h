#pragma once

#include <SDL_mixer.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/process/console.h"

namespace kingfall::sdl {

// The sounds that the mixer has read, and the console's word for each that it cannot: a sound that
// is missing, is no file or cannot be read stays silent, and is named once, in the words that name
// a picture. Only the sound thread uses it, since any of its calls may wait for a disk.
class SoundFiles {
 public:
  SoundFiles(std::filesystem::path assets, Console console)
      : assets_(std::move(assets)), console_(std::move(console)) {}

  // The file, or an empty path when it cannot be played, which is then said.
  std::filesystem::path readableFile(const std::string& path);

  // Reads each of `sounds` not yet read, and gives up those that are not among them.
  std::vector<std::shared_ptr<void>> keepOnly(const std::set<std::string>& sounds);
  // Null for a sound that is silent or not read.
  std::shared_ptr<Mix_Chunk> chunk(const std::string& path) const;
  bool has(const std::string& path) const { return chunks_.contains(path); }
  // Streamed from its file. What it gives up, if it was another.
  std::shared_ptr<void> readMusic(const std::string& path);
  std::shared_ptr<Mix_Music> music() const { return music_; }
  const std::string& musicPath() const { return musicPath_; }
  // Gives up all of them.
  void release();

 private:
  void sayOnce(const std::string& path, const std::string& why);
  void load(const std::string& path);
  // A stream that reads the file, or none, said, where it cannot be opened.
  SDL_RWops* openSound(const std::string& path, const std::filesystem::path& file);

  const std::filesystem::path assets_;
  const Console console_;

  std::set<std::string> named_;  // the sounds that the console has heard of

  std::map<std::string, std::shared_ptr<Mix_Chunk>> chunks_;  // null for silence
  std::shared_ptr<Mix_Music> music_;
  std::string musicPath_;
};

}  // namespace kingfall::sdl
