#include "platform/sdl/sound_device.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>
#include <unistd.h>

#include <string>

#include "platform/core/soft_limiter.h"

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

// SDL's own sound thread, which fills the device's buffers, asks the desktop's RealtimeKit for a
// real-time priority, as the sound server and the desktop's programs that play sound have, so that
// a busy machine leaves no gap in the sound. Otherwise SDL asks for a nice level of -20, which only
// root may take: a player's thread gets at most RealtimeKit's least nice level (-15 by default),
// and none where RealtimeKit does not run (docs/sound.md). Root keeps the -20 that it takes itself,
// since SDL asks only RealtimeKit for a real-time priority.
void askForRealTime() {
  if (geteuid() != 0) SDL_SetHint(SDL_HINT_THREAD_FORCE_REALTIME_TIME_CRITICAL, "1");
}

}  // namespace

SoundDevice::SoundDevice() = default;
SoundDevice::~SoundDevice() = default;

// The channels and the music are mixed in floating point, which cannot clip, so the mix is
// limited only here; the device's own format comes after.
void SoundDevice::limitMix(void* device, Uint8* stream, int bytes) {
  auto& self = *static_cast<SoundDevice*>(device);
  if (self.floating_) {
    softLimit({reinterpret_cast<float*>(stream), static_cast<std::size_t>(bytes) / sizeof(float)});
  }
  self.lastMixed_ = Clock::now().time_since_epoch().count();
}

bool SoundDevice::openMixer() {
  // SDL converts to whatever the device takes.
  if (Mix_OpenAudio(44100, AUDIO_F32SYS, 2, bufferFrames) != 0 || !goOn()) return false;
  Mix_AllocateChannels(effectChannels);
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
  Mix_QuerySpec(&frequency, &format, &channels);
  floating_ = format == AUDIO_F32SYS;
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
  askForRealTime();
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
