#include "platform/sdl/mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "platform/sdl/mixer_shared.h"

// The game's calls, which only leave a wish, and the sound thread's giving of it to SDL_mixer.
namespace kingfall::sdl {

Mixer::Shared::Shared(std::filesystem::path assets, Console console,
                      std::unique_ptr<SoundDevice> device, Patience patience)
    : patience(patience),
      soundDevice(std::move(device)),
      files(std::move(assets), std::move(console)) {
  soundDevice->onFaded([this](Output now) { return sounding.settle(now); });
}

Mixer::Mixer(std::filesystem::path assets, Console console, std::unique_ptr<SoundDevice> device,
             Patience patience)
    : shared_(std::make_shared<Shared>(std::move(assets), std::move(console), std::move(device),
                                       patience)) {
  SoundDevice::setHints();
  // The sound thread is an SDL thread, since SDL frees what it keeps for each of its own threads
  // (its error's text) when the thread ends.
  auto* share = new std::shared_ptr<Shared>{shared_};
  shared_->keeper = SDL_CreateThread(
      [](void* shared) {
        const std::unique_ptr<std::shared_ptr<Shared>> kept{
            static_cast<std::shared_ptr<Shared>*>(shared)};
        (*kept)->keep();
        return 0;
      },
      "sound device", share);
  if (!shared_->keeper) {
    delete share;
    throw std::runtime_error{std::string{"No thread for the sound: "} + SDL_GetError()};
  }
  try {
    shared_->watcher = std::thread{[shared = shared_.get()] { shared->watch(); }};
  } catch (...) {
    {
      const std::scoped_lock lock{shared_->mutex};
      shared_->quitting = true;
    }
    shared_->changed.notify_all();
    SDL_WaitThread(shared_->keeper, nullptr);
    throw;
  }
}

Mixer::~Mixer() {
  Shared& shared = *shared_;
  std::unique_lock lock{shared.mutex};
  shared.quitting = true;
  shared.changed.notify_all();
  const bool ended = shared.changed.wait_for(lock, quitWithin, [&] { return shared.finished; });
  if (!ended) {
    // Whatever the sound thread waits in, it returns into letting go, and calls SDL no more.
    shared.state = {.phase = Shared::Phase::abandoned};
    shared.soundDevice->abandon();
    shared.changed.notify_all();
  }
  lock.unlock();
  shared.watcher.join();
  if (ended) {
    SDL_WaitThread(shared.keeper, nullptr);
  } else {
    // A sound server that has stopped holds SDL's sound thread, and so the device's closing, for
    // as long as it is stopped. The end of the process ends them.
    shared.files.say("The sound device does not answer, so the game leaves it open");
    SDL_DetachThread(shared.keeper);
  }
}

void Mixer::Shared::apply(std::unique_lock<std::mutex>& lock, bool reopened) {
  applying = true;
  Wish given = wish;
  // What is to close is given silence first, which it fades to.
  if (closes()) given.volume = 0;
  silenced = given.volume == 0;
  wishChanged = false;
  const bool halting = std::exchange(halt, false);
  const std::vector<Effect> played = std::exchange(effects, {});
  lock.unlock();
  give(given, reopened, halting, played);
  lock.lock();
  applying = false;
  changed.notify_all();
}

void Mixer::Shared::give(const Wish& given, bool reopened, bool halting,
                         const std::vector<Effect>& played) {
  Sounding::Aim aim{.volume = given.volume,
                    .musicOn = given.musicOn,
                    .musicSince = given.musicSince,
                    .fadeIn = given.fadeIn};
  // What the game asked for in one frame starts together, and the effects of sounds that are
  // loaded start before any file is read. What stops first fades out, with the mix.
  Sounding::Change first{.halt = halting, .reopened = reopened};
  std::vector<Effect> unloaded;
  for (const Effect& effect : played) {
    if (files.has(effect.path)) {
      if (auto chunk = files.chunk(effect.path)) first.effects.push_back({chunk, effect.asked});
    } else {
      unloaded.push_back(effect);
    }
  }
  if (given.music == files.musicPath()) aim.music = files.music();
  const SDL_AudioDeviceID id = deviceId;
  SDL_LockAudioDevice(id);
  sounding.give(*soundDevice, aim, std::move(first));
  SDL_UnlockAudioDevice(id);

  // What is no longer loaded is freed once it is halted, at the end of its fade.
  Sounding::Change then{.reopened = reopened};
  then.freed = files.keepOnly(given.sounds);
  if (auto music = files.readMusic(given.music)) then.freed.push_back(std::move(music));
  aim.music = files.music();
  for (const Effect& effect : unloaded) {
    if (auto chunk = files.chunk(effect.path)) then.effects.push_back({chunk, effect.asked});
  }
  SDL_LockAudioDevice(id);
  sounding.give(*soundDevice, aim, std::move(then));
  SDL_UnlockAudioDevice(id);
}

void Mixer::Shared::want(const std::string& path) {
  if (!wish.sounds.insert(path).second) return;
  wishChanged = true;
  files.readableFile(path);  // named at once, whether or not the device is open
}

void Mixer::load(const std::string& path) {
  const std::scoped_lock lock{shared_->mutex};
  shared_->want(path);
  shared_->changed.notify_all();
}

void Mixer::play(const std::string& path) {
  Shared& shared = *shared_;
  const std::scoped_lock lock{shared.mutex};
  shared.want(path);
  if (shared.wanted()) {
    const auto now = Shared::Clock::now();
    std::erase_if(shared.effects,
                  [&](const Shared::Effect& effect) { return now - effect.asked > latestEffect; });
    shared.effects.push_back({path, now});
  }
  shared.changed.notify_all();
}

void Mixer::playMusic(const std::string& path, Time fadeIn) {
  Shared& shared = *shared_;
  const std::scoped_lock lock{shared.mutex};
  if (path != shared.wish.music) shared.files.readableFile(path);  // named at once
  shared.wish.music = path;
  shared.wish.musicOn = true;
  shared.wish.musicSince = Shared::Clock::now();
  shared.wish.fadeIn = fadeIn;
  shared.wishChanged = true;
  shared.changed.notify_all();
}

void Mixer::stopMusic() {
  const std::scoped_lock lock{shared_->mutex};
  shared_->wish.musicOn = false;
  shared_->wishChanged = true;
  shared_->changed.notify_all();
}

void Mixer::setMasterVolume(double volume) {
  const std::scoped_lock lock{shared_->mutex};
  shared_->wish.volume = volume;
  shared_->wishChanged = true;
  shared_->changed.notify_all();
}

bool Mixer::deviceOpen() const {
  const std::scoped_lock lock{shared_->mutex};
  const Shared::Phase phase = shared_->state.phase;
  return (phase == Shared::Phase::open || phase == Shared::Phase::stalled) && !shared_->applying &&
         !shared_->pending();
}

void Mixer::reset() {
  Shared& shared = *shared_;
  const std::scoped_lock lock{shared.mutex};
  shared.wish = {.volume = shared.wish.volume};
  shared.wishChanged = true;
  shared.effects.clear();
  shared.halt = true;
  shared.changed.notify_all();
}

}  // namespace kingfall::sdl
