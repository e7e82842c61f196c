#include "platform/sdl/sound_files.h"

#include <SDL.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/core/assets.h"
#include "platform/process/descriptor.h"
#include "platform/sdl/handles.h"

namespace kingfall::sdl {
namespace {

// Said of a file that is there but that the mixer cannot play, whatever its library says.
constexpr auto noSound = "it holds no sound that the game can play";

}  // namespace

// As the pictures are checked, and in the same words, but a sound that is not there is silent.
std::filesystem::path SoundFiles::readableFile(const std::string& path) {
  std::filesystem::path file = assets_ / path;
  if (const auto fault = assetFault(file)) {
    sayOnce(path, "it is " + *fault);
    return {};
  }
  if (access(file.c_str(), R_OK) != 0) {
    sayOnce(path, "it is " + whyUnreachable(errno));
    return {};
  }
  return file;
}

void SoundFiles::sayOnce(const std::string& path, const std::string& why) {
  if (named_.insert(path).second) console_("Silence for " + (assets_ / path).string() + ": " + why);
}

std::vector<std::shared_ptr<void>> SoundFiles::keepOnly(const std::set<std::string>& sounds) {
  std::vector<std::shared_ptr<void>> freed;
  std::erase_if(chunks_, [&](auto& chunk) {
    if (sounds.contains(chunk.first)) return false;
    if (chunk.second) freed.push_back(std::move(chunk.second));
    return true;
  });
  for (const std::string& path : sounds) load(path);
  return freed;
}

void SoundFiles::load(const std::string& path) {
  if (chunks_.contains(path)) return;
  const std::filesystem::path file = readableFile(path);
  if (file.empty()) {
    chunks_[path] = nullptr;
    return;
  }
  // The mixer does not always close a file that it fails to read, so the file stays ours.
  SDL_RWops* source = openSound(path, file);
  chunks_[path] = {source ? Mix_LoadWAV_RW(source, 0) : nullptr, Mix_FreeChunk};
  if (!source) return;
  SDL_RWclose(source);
  if (!chunks_[path]) sayOnce(path, shortOfDescriptors().value_or(noSound));
}

SDL_RWops* SoundFiles::openSound(const std::string& path, const std::filesystem::path& file) {
  int error = 0;
  SDL_RWops* source = openToRead(file, error);
  if (!source) sayOnce(path, "it is " + whyUnreachable(error));
  return source;
}

std::shared_ptr<Mix_Chunk> SoundFiles::chunk(const std::string& path) const {
  const auto found = chunks_.find(path);
  return found == chunks_.end() ? nullptr : found->second;
}

std::shared_ptr<void> SoundFiles::readMusic(const std::string& path) {
  if (path == musicPath_) return nullptr;
  std::shared_ptr<void> freed = std::exchange(music_, nullptr);
  musicPath_ = path;
  const std::filesystem::path file = musicPath_.empty() ? "" : readableFile(musicPath_);
  if (SDL_RWops* source = file.empty() ? nullptr : openSound(musicPath_, file)) {
    music_ = {Mix_LoadMUS_RW(source, 1), Mix_FreeMusic};
    if (!music_) sayOnce(musicPath_, shortOfDescriptors().value_or(noSound));
  }
  return freed;
}

void SoundFiles::release() {
  chunks_.clear();
  music_.reset();
  musicPath_.clear();
}

}  // namespace kingfall::sdl
