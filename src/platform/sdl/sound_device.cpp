#include "platform/sdl/sound_device.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <span>
#include <string>
#include <utility>

#include "platform/core/soft_limiter.h"
#include "platform/sdl/sound_priority.h"

namespace kingfall::sdl {
namespace {

constexpr int effectChannels = 30;
// Far more than the one device that the game opens.
constexpr SDL_AudioDeviceID highestId = 16;

// ALSA's library writes a line on standard error for each thing that it fails to find, as on a
// machine with no sound card, and SDL loads it afresh at each try. Those lines are written once,
// at the first try, and no more: the library is kept loaded from then on, with its errors told
// to a handler that drops them.
void dropAlsaError(const char* /*file*/, int /*line*/, const char* /*function*/, int /*error*/,
                   const char* /*format*/, ...) {}

void quietenAlsa() {
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  static void* const alsa = [] {
    void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (library) {
      if (void* set = dlsym(library, "snd_lib_error_set_handler")) {
        reinterpret_cast<int (*)(Handler)>(set)(dropAlsaError);
      }
    }
    return library;
  }();
  static_cast<void>(alsa);
}

// SDL's own sound thread fills the device's buffers. It asks the desktop's RealtimeKit for a
// real-time priority, as the sound server and the desktop's programs that play sound have, so that
// a busy machine leaves no gap in the sound. Without the hint, SDL asks for a nice level of -20,
// which only root may take: a player's thread would get at most RealtimeKit's least nice level
// (-15 by default). Root keeps the -20 that it takes itself, since SDL asks only RealtimeKit for a
// real-time priority (docs/sound.md).
void askForRealTime() {
  if (geteuid() != 0) SDL_SetHint(SDL_HINT_THREAD_FORCE_REALTIME_TIME_CRITICAL, "1");
}

// From 0 to 1 over `length` frames, without a corner at either end.
float easedIn(int frame, int length) {
  const double share = std::clamp(static_cast<double>(frame) / length, 0.0, 1.0);
  return static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * share));
}

}  // namespace

SoundDevice::SoundDevice() = default;
SoundDevice::~SoundDevice() = default;

void SoundDevice::setHints() {
  askForRealTime();
}

// On SDL's sound thread, with the device locked. The channels and the music are mixed in floating
// point, which cannot clip, so the mix is faded and limited only here. The device's own format
// comes after.
void SoundDevice::limitMix(void* device, Uint8* stream, int bytes) {
  auto& self = *static_cast<SoundDevice*>(device);
  if (!std::exchange(self.raised_, true)) raiseWhereRefused();
  if (self.limiter_) {
    const std::span samples{reinterpret_cast<float*>(stream),
                            static_cast<std::size_t>(bytes) / sizeof(float)};
    self.fadeBuffer(samples.data(), static_cast<int>(samples.size()) / self.channels_);
    self.limiter_->limit(samples);
  } else {
    // Not faded, but halted all the same at the end of the buffer.
    if (self.output_ == Output::muted) std::memset(stream, 0, static_cast<std::size_t>(bytes));
    self.fadeBuffer(nullptr, 0);
  }
  self.lastMixed_ = Clock::now().time_since_epoch().count();
}

void SoundDevice::setOutput(Output next) {
  if (next == Output::muted && output_ != Output::muted) silentFrames_ = 0;
  output_ = next;
}

// A fade out ends with the buffer, so that what follows it, once the sounds have been stopped,
// starts at the next buffer with no silence between. The limiter's delay carries its last frames
// into the next buffer, faded.
void SoundDevice::fadeBuffer(float* samples, int frames) {
  const Output now = output_;
  if (now == Output::playing) return;
  const int length = std::max(1, static_cast<int>(std::lround(fadeSeconds * rate_)));
  for (int frame = 0; frame < frames; ++frame) {
    float gain = 0;
    if (now == Output::stopping) gain = easedIn(frames - 1 - frame, std::min(length, frames));
    if (now == Output::fadingIn) gain = easedIn(frame, length);
    for (int channel = 0; channel < channels_; ++channel)
      samples[frame * channels_ + channel] *= gain;
  }
  switch (now) {
    case Output::stopping:
      setOutput(fadeEnd_ ? fadeEnd_(now) : Output::muted);
      break;
    case Output::fadingIn:
      setOutput(Output::playing);
      break;
    case Output::muted:
      silentFrames_ += frames > 0 ? frames : bufferFrames;
      break;
    case Output::playing:
      break;
  }
}

bool SoundDevice::openMixer() {
  // SDL converts to whatever the device takes.
  if (Mix_OpenAudio(44100, AUDIO_F32SYS, 2, bufferFrames) != 0 || !goOn()) return false;
  Mix_AllocateChannels(effectChannels);
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
  Mix_QuerySpec(&frequency, &format, &channels);
  rate_ = frequency;
  channels_ = channels;
  limiter_.reset();
  if (format == AUDIO_F32SYS && channels > 0) limiter_.emplace(frequency, channels);
  setOutput(Output::playing);
  raised_ = false;
  lastMixed_ = Clock::now().time_since_epoch().count();
  Mix_SetPostMix(limitMix, this);
  return true;
}

// Each call that a stopped sound server may hold up is followed by a look at whether the mixer has
// abandoned the device meanwhile.
bool SoundDevice::open() {
  if (!goOn()) return false;
  // Each opening starts SDL's sound afresh, which then connects anew to a sound server that has
  // been restarted, or has started since, and looks for the drivers in the same order each time:
  // the player's SDL_AUDIODRIVER, or else SDL's own.
  if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  if (!goOn()) return false;
  if (tried_) quietenAlsa();
  tried_ = true;
  const bool started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (!goOn()) return false;
  const bool opened = started && openMixer();
  if (!opened && goOn()) {
    // Only what did start is ended: ending the sound where it never started would end SDL's
    // events, which the window still needs, along with it.
    const std::string why = SDL_GetError();
    if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_SetError("%s", why.c_str());
  }
  return opened && goOn();
}

void SoundDevice::close() {
  if (!goOn()) return;
  Mix_SetPostMix(nullptr, nullptr);
  Mix_CloseAudio();
  if (!goOn()) return;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

unsigned SoundDevice::openedId() {
  for (SDL_AudioDeviceID id = 1; id <= highestId; ++id) {
    if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) return id;
  }
  return 0;
}

}  // namespace kingfall::sdl
