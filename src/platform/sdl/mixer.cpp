#include "platform/sdl/mixer.h"

#include <SDL_mixer.h>
#include <unistd.h>

#include <cmath>

#include "platform/soft_limiter.h"

namespace kingfall::sdl {
namespace {

constexpr int effectChannels = 30;
constexpr int anyChannel = -1;

// The channels and the music are mixed in floating point, which cannot clip, so the mix is
// limited only here; the device's own format comes after.
void limitMix(void* /*unused*/, Uint8* stream, int bytes) {
  softLimit({reinterpret_cast<float*>(stream), static_cast<std::size_t>(bytes) / sizeof(float)});
}

int mixerVolume(double volume) {
  return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
}

}  // namespace

Mixer::Mixer(std::filesystem::path assets, Console console)
    : assets_(std::move(assets)), console_(std::move(console)) {
  // SDL converts to whatever the device takes.
  open_ = Mix_OpenAudio(44100, AUDIO_F32SYS, 2, 1024) == 0;
  if (!open_) {
    console_(std::string{"No sound device, so the game is silent: "} + SDL_GetError());
    return;
  }
  Mix_AllocateChannels(effectChannels);
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
  Mix_QuerySpec(&frequency, &format, &channels);
  if (format == AUDIO_F32SYS) Mix_SetPostMix(limitMix, nullptr);
}

Mixer::~Mixer() {
  if (!open_) return;
  Mixer::reset();
  Mix_SetPostMix(nullptr, nullptr);
  Mix_CloseAudio();
  Mix_Quit();
}

std::filesystem::path Mixer::readableFile(const std::string& path) {
  std::filesystem::path file = assets_ / path;
  if (!std::filesystem::is_regular_file(file)) {
    sayOnce(path, "there is no such file");
    return {};
  }
  if (access(file.c_str(), R_OK) != 0) {
    sayOnce(path, "it cannot be read");
    return {};
  }
  return file;
}

void Mixer::sayOnce(const std::string& path, const std::string& why) {
  if (named_.insert(path).second) console_("Silence for " + (assets_ / path).string() + ": " + why);
}

void Mixer::load(const std::string& path) {
  if (chunks_.contains(path)) return;
  const std::filesystem::path file = readableFile(path);
  if (!open_ || file.empty()) {
    chunks_[path] = nullptr;
    return;
  }
  // The mixer does not always close a file that it fails to read, so the file stays ours.
  SDL_RWops* source = SDL_RWFromFile(file.c_str(), "rb");
  chunks_[path] = {source ? Mix_LoadWAV_RW(source, 0) : nullptr, Mix_FreeChunk};
  if (source) SDL_RWclose(source);
  if (!chunks_[path]) sayOnce(path, Mix_GetError());
}

void Mixer::play(const std::string& path) {
  load(path);
  Mix_Chunk* chunk = chunks_[path].get();
  if (!chunk) return;
  const int free = Mix_GroupAvailable(anyChannel);
  Mix_PlayChannel(free >= 0 ? free : Mix_GroupOldest(anyChannel), chunk, 0);
}

void Mixer::playMusic(const std::string& path, Time fadeIn) {
  if (path != musicPath_) {
    stopMusic();
    music_.reset();
    musicPath_ = path;
    const std::filesystem::path file = readableFile(path);
    if (open_ && !file.empty()) {
      music_ = {Mix_LoadMUS(file.c_str()), Mix_FreeMusic};
      if (!music_) sayOnce(path, Mix_GetError());
    }
  }
  if (!music_) return;
  Mix_FadeInMusic(music_.get(), -1, static_cast<int>(inMilliseconds(fadeIn)));
}

void Mixer::stopMusic() {
  if (open_) Mix_HaltMusic();
}

void Mixer::setMasterVolume(double volume) {
  if (!open_) return;
  // The master volume of the mixer leaves the music alone.
  Mix_MasterVolume(mixerVolume(volume));
  Mix_VolumeMusic(mixerVolume(volume));
}

void Mixer::reset() {
  if (open_) Mix_HaltChannel(anyChannel);
  Mixer::stopMusic();  // also from the destructor
  chunks_.clear();
  music_.reset();
  musicPath_.clear();
}

}  // namespace kingfall::sdl
