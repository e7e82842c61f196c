#include "platform/sdl/mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/soft_limiter.h"

namespace kingfall::sdl {
namespace {

constexpr int effectChannels = 30;
constexpr int anyChannel = -1;
// Samples of each buffer that the mixer fills, and about as many wait in a sound server's. Half as
// many run dry now and then on a machine with every core busy; twice as many let a tap sound more
// than 80 ms after its release.
constexpr int bufferFrames = 2048;

// The channels and the music are mixed in floating point, which cannot clip, so the mix is
// limited only here; the device's own format comes after.
void limitMix(void* /*unused*/, Uint8* stream, int bytes) {
  softLimit({reinterpret_cast<float*>(stream), static_cast<std::size_t>(bytes) / sizeof(float)});
}

int mixerVolume(double volume) {
  return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
}

bool openMixer() {
  // SDL converts to whatever the device takes.
  if (Mix_OpenAudio(44100, AUDIO_F32SYS, 2, bufferFrames) != 0) return false;
  Mix_AllocateChannels(effectChannels);
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
  Mix_QuerySpec(&frequency, &format, &channels);
  if (format == AUDIO_F32SYS) Mix_SetPostMix(limitMix, nullptr);
  return true;
}

}  // namespace

bool SoundDevice::open() {
  // Each opening starts SDL's sound afresh, which then connects anew to a sound server that has
  // been restarted, or has started since. What a failed opening left is ended only here, at the
  // next try, since ending it waits up to a tenth of a second for SDL's thread that watches for
  // devices, and the first try is made as the game starts.
  if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  const bool opened = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && openMixer();
  const std::string why = opened ? "" : SDL_GetError();
  if (!tried_) {
    // SDL's ALSA driver writes lines of its own on standard error each time that it finds no sound
    // card, and its PipeWire driver does where PipeWire is not set up; so later tries ask only for
    // the driver that opened first, if any, and for PulseAudio, which SDL tries first and which
    // PipeWire serves as well. The player's SDL_AUDIODRIVER still comes before these.
    tried_ = true;
    std::string drivers = "pulseaudio";
    if (opened) drivers = SDL_GetCurrentAudioDriver() + ("," + drivers);
    SDL_SetHint(SDL_HINT_AUDIODRIVER, drivers.c_str());
  }
  if (!opened) SDL_SetError("%s", why.c_str());
  return opened;
}

void SoundDevice::close() {
  Mix_SetPostMix(nullptr, nullptr);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mixer::Mixer(std::filesystem::path assets, Console console, std::unique_ptr<SoundDevice> device)
    : assets_(std::move(assets)), console_(std::move(console)), soundDevice_(std::move(device)) {
  if (soundDevice_->open()) {
    SDL_AddEventWatch(heard, this);
    device_ = Device::open;
  } else {
    say(std::string{"No sound device, so the game is silent: "} + SDL_GetError());
    silent_ = true;
    nextTry_ = Clock::now() + retryAfter;
  }
  keeper_ = SDL_CreateThread(
      [](void* mixer) {
        static_cast<Mixer*>(mixer)->keep();
        return 0;
      },
      "sound device", this);
  if (!keeper_) throw std::runtime_error{std::string{"No thread for the sound: "} + SDL_GetError()};
}

Mixer::~Mixer() {
  {
    const std::scoped_lock lock{mutex_};
    quitting_ = true;
  }
  changed_.notify_all();
  SDL_WaitThread(keeper_, nullptr);
  if (device_ == Device::open) {
    SDL_DelEventWatch(heard, this);
    release();
    soundDevice_->close();
  }
  Mix_Quit();
}

// On whichever thread tells of it, and with SDL's locks held, so it only passes the word on.
int Mixer::heard(void* mixer, SDL_Event* event) {
  if (event->type == SDL_AUDIODEVICEREMOVED && event->adevice.iscapture == 0) {
    auto& self = *static_cast<Mixer*>(mixer);
    self.lost_ = true;
    self.changed_.notify_all();
  }
  return 0;
}

void Mixer::keep() {
  std::unique_lock lock{mutex_};
  while (!quitting_) {
    if (device_ == Device::open && lost_) {
      if (!silent_) say("Lost the sound device, so the game is silent until it can open one again");
      silent_ = true;
      closeDevice(lock);
      nextTry_ = Clock::now();
    } else if (device_ == Device::open && !wanted()) {
      closeDevice(lock);
      nextTry_ = Clock::now();
    } else if (device_ == Device::closed && wanted() && Clock::now() >= nextTry_) {
      if (!openDevice(lock)) nextTry_ = Clock::now() + retryAfter;
    } else if (device_ == Device::closed && wanted()) {
      changed_.wait_until(lock, nextTry_);
    } else if (device_ == Device::closed) {
      changed_.wait(lock);
    } else {
      // The word that the device has gone comes without the lock, and so may come just before
      // this wait.
      changed_.wait_for(lock, std::chrono::milliseconds{250});
    }
  }
}

bool Mixer::openDevice(std::unique_lock<std::mutex>& lock) {
  device_ = Device::busy;
  lost_ = false;
  const Wish wish = wish_;
  lock.unlock();
  const bool opened = soundDevice_->open();
  const std::string why = opened ? "" : SDL_GetError();
  if (opened) {
    SDL_AddEventWatch(heard, this);
    give(wish, true);
  }
  lock.lock();
  if (!opened) {
    device_ = Device::closed;
    if (!silent_) say("No sound device, so the game is silent: " + why);
    silent_ = true;
    return false;
  }
  give(wish_, true);  // and what the game has asked for since
  device_ = Device::open;
  const auto now = Clock::now();
  for (const Effect& effect : waiting_) {
    if (now - effect.asked <= latestEffect) playChunk(effect.path);
  }
  waiting_.clear();
  if (silent_) say("The sound device has opened, so the game has sound");
  silent_ = false;
  return true;
}

void Mixer::closeDevice(std::unique_lock<std::mutex>& lock) {
  device_ = Device::busy;
  lock.unlock();
  SDL_DelEventWatch(heard, this);
  release();
  soundDevice_->close();
  lock.lock();
  device_ = Device::closed;
}

void Mixer::release() {
  Mix_HaltChannel(anyChannel);
  Mix_HaltMusic();
  chunks_.clear();
  music_.reset();
  musicPath_.clear();
  musicPlaying_.reset();
}

void Mixer::give(const Wish& wish, bool reopened) {
  // The master volume of the mixer leaves the music alone.
  Mix_MasterVolume(mixerVolume(wish.volume));
  Mix_VolumeMusic(mixerVolume(wish.volume));
  std::erase_if(chunks_, [&](const auto& chunk) { return !wish.sounds.contains(chunk.first); });
  for (const std::string& path : wish.sounds) loadChunk(path);

  if (wish.music != musicPath_) {
    Mix_HaltMusic();
    musicPlaying_.reset();
    music_.reset();
    musicPath_ = wish.music;
    const std::filesystem::path file = musicPath_.empty() ? "" : readableFile(musicPath_);
    if (!file.empty()) {
      music_ = {Mix_LoadMUS(file.c_str()), Mix_FreeMusic};
      if (!music_) sayOnce(musicPath_, Mix_GetError());
    }
  }
  if (!wish.musicOn) {
    Mix_HaltMusic();
    musicPlaying_.reset();
  } else if (music_ && musicPlaying_ != wish.musicSince) {
    musicPlaying_ = wish.musicSince;
    if (!reopened) {
      Mix_FadeInMusic(music_.get(), -1, static_cast<int>(inMilliseconds(wish.fadeIn)));
      return;
    }
    // As though it had played on unheard, as it does at a master volume of 0.
    const auto elapsed = Clock::now() - wish.musicSince;
    const double length = Mix_MusicDuration(music_.get());
    const double seconds = std::chrono::duration<double>(elapsed).count();
    const double fadeLeft = inMilliseconds(wish.fadeIn - std::chrono::duration_cast<Time>(elapsed));
    // SDL_mixer seeks in a wav file to whole seconds only, so it goes on from the nearest.
    Mix_FadeInMusicPos(music_.get(), -1, static_cast<int>(std::max(0.0, fadeLeft)),
                       length > 0 ? std::round(std::fmod(seconds, length)) : 0);
  }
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
  const std::scoped_lock lock{consoleMutex_};
  if (named_.insert(path).second) console_("Silence for " + (assets_ / path).string() + ": " + why);
}

void Mixer::say(const std::string& line) {
  const std::scoped_lock lock{consoleMutex_};
  console_(line);
}

void Mixer::loadChunk(const std::string& path) {
  if (chunks_.contains(path)) return;
  const std::filesystem::path file = readableFile(path);
  if (file.empty()) {
    chunks_[path] = nullptr;
    return;
  }
  // The mixer does not always close a file that it fails to read, so the file stays ours.
  SDL_RWops* source = SDL_RWFromFile(file.c_str(), "rb");
  chunks_[path] = {source ? Mix_LoadWAV_RW(source, 0) : nullptr, Mix_FreeChunk};
  if (source) SDL_RWclose(source);
  if (!chunks_[path]) sayOnce(path, Mix_GetError());
}

void Mixer::playChunk(const std::string& path) {
  const auto chunk = chunks_.find(path);
  if (chunk == chunks_.end() || !chunk->second) return;
  const int free = Mix_GroupAvailable(anyChannel);
  Mix_PlayChannel(free >= 0 ? free : Mix_GroupOldest(anyChannel), chunk->second.get(), 0);
}

void Mixer::want(const std::string& path) {
  if (!wish_.sounds.insert(path).second) return;
  if (device_ == Device::open) {
    loadChunk(path);
  } else {
    readableFile(path);  // named at once, as with a device
  }
}

void Mixer::load(const std::string& path) {
  const std::scoped_lock lock{mutex_};
  want(path);
}

void Mixer::play(const std::string& path) {
  const std::scoped_lock lock{mutex_};
  want(path);
  if (device_ == Device::open) {
    playChunk(path);
  } else if (wanted()) {
    const auto now = Clock::now();
    std::erase_if(waiting_,
                  [&](const Effect& effect) { return now - effect.asked > latestEffect; });
    waiting_.push_back({path, now});
  }
}

void Mixer::playMusic(const std::string& path, Time fadeIn) {
  const std::scoped_lock lock{mutex_};
  if (device_ != Device::open && path != wish_.music) readableFile(path);  // named at once
  wish_.music = path;
  wish_.musicOn = true;
  wish_.musicSince = Clock::now();
  wish_.fadeIn = fadeIn;
  if (device_ == Device::open) give(wish_, false);
}

void Mixer::stopMusic() {
  const std::scoped_lock lock{mutex_};
  wish_.musicOn = false;
  if (device_ == Device::open) give(wish_, false);
}

void Mixer::setMasterVolume(double volume) {
  const std::scoped_lock lock{mutex_};
  wish_.volume = volume;
  if (device_ == Device::open) give(wish_, false);
  changed_.notify_all();
}

bool Mixer::deviceOpen() const {
  const std::scoped_lock lock{mutex_};
  return device_ == Device::open;
}

void Mixer::reset() {
  const std::scoped_lock lock{mutex_};
  wish_ = {.volume = wish_.volume};
  waiting_.clear();
  if (device_ == Device::open) {
    Mix_HaltChannel(anyChannel);
    give(wish_, false);
  }
}

}  // namespace kingfall::sdl
