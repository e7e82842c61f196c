#include "platform/sdl/mixer.h"

#include <SDL_mixer.h>

#include <cmath>

#include "platform/folders.h"
#include "platform/sdl/handles.h"

namespace kingfall::sdl {
namespace {

// Effects take the channels below the music's.
constexpr int musicChannel = 30;
constexpr int effectsGroup = 1;

}  // namespace

Mixer::Mixer(std::filesystem::path assets, const Console& console) : assets_(std::move(assets)) {
  open_ = Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
  if (!open_) {
    console(std::string{"No sound device, so the game is silent: "} + SDL_GetError());
    return;
  }
  Mix_AllocateChannels(musicChannel + 1);
  Mix_GroupChannels(0, musicChannel - 1, effectsGroup);
}

Mixer::~Mixer() {
  if (!open_) return;
  Mixer::reset();
  Mix_CloseAudio();
  Mix_Quit();
}

void Mixer::load(const std::string& path) {
  if (chunks_.contains(path)) return;
  const std::string file = requireAsset(assets_, path);
  if (!open_) return;
  chunks_[path] = {require(Mix_LoadWAV(file.c_str()), "Cannot read " + file), Mix_FreeChunk};
}

void Mixer::play(const std::string& path) {
  load(path);
  if (!open_) return;
  const int free = Mix_GroupAvailable(effectsGroup);
  Mix_PlayChannel(free >= 0 ? free : Mix_GroupOldest(effectsGroup), chunks_[path].get(), 0);
}

void Mixer::playMusic(const std::string& path, Time fadeIn) {
  load(path);
  if (!open_) return;
  // A fade-in that was cut short leaves the channel at its volume of that moment.
  Mix_Volume(musicChannel, MIX_MAX_VOLUME);
  Mix_FadeInChannel(musicChannel, chunks_[path].get(), -1,
                    static_cast<int>(inMilliseconds(fadeIn)));
}

void Mixer::stopMusic() {
  if (open_) Mix_HaltChannel(musicChannel);
}

void Mixer::setMasterVolume(double volume) {
  if (open_) Mix_MasterVolume(static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
}

void Mixer::reset() {
  if (open_) Mix_HaltChannel(-1);
  chunks_.clear();
}

}  // namespace kingfall::sdl
