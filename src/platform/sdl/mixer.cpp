#include "platform/sdl/mixer.h"

#include <SDL.h>

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>

#include "platform/sdl/mixer_shared.h"

// The game's calls. Each only leaves what the game asks for to the sound thread, and touches
// neither SDL nor a file, so that none waits for the device or for a disk.
namespace kingfall::sdl {

Mixer::Mixer(std::filesystem::path assets, Console console, std::unique_ptr<SoundDevice> device,
             Patience patience)
    : shared_(std::make_shared<Shared>(std::move(assets), std::move(console), std::move(device),
                                       patience)) {
  SoundDevice::setHints();
  // The sound thread is an SDL thread, since SDL frees what it keeps for each of its own threads
  // (its error's text) when the thread ends.
  auto* share = new std::shared_ptr<Shared>{shared_};
  shared_->soundThread = SDL_CreateThread(
      [](void* shared) {
        const std::unique_ptr<std::shared_ptr<Shared>> kept{
            static_cast<std::shared_ptr<Shared>*>(shared)};
        (*kept)->run();
        return 0;
      },
      "sound device", share);
  if (!shared_->soundThread) {
    delete share;
    throw std::runtime_error{std::string{"No thread for the sound: "} + SDL_GetError()};
  }
  try {
    shared_->watcher = std::thread{[shared = shared_.get()] { shared->watchOpening(); }};
  } catch (...) {
    {
      const std::scoped_lock lock{shared_->mutex};
      shared_->quitting = true;
    }
    shared_->changed.notify_all();
    SDL_WaitThread(shared_->soundThread, nullptr);
    throw;
  }
}

Mixer::~Mixer() {
  Shared& shared = *shared_;
  std::unique_lock lock{shared.mutex};
  shared.quitting = true;
  shared.changed.notify_all();
  const bool ended = shared.changed.wait_for(lock, quitWithin, [&] { return shared.finished; });
  // Outside an opening or a closing, what holds the sound thread up is a disk with its files.
  const bool heldByTheDevice =
      shared.state.phase == Shared::Phase::opening || shared.state.phase == Shared::Phase::closing;
  if (!ended) {
    // Whatever the sound thread waits in, it returns into letting go, and calls SDL no more.
    shared.state = {.phase = Shared::Phase::abandoned};
    shared.soundDevice->abandon();
    shared.changed.notify_all();
  }
  lock.unlock();
  shared.watcher.join();
  if (ended) {
    SDL_WaitThread(shared.soundThread, nullptr);
  } else {
    // A sound server that has stopped holds SDL's sound thread, and so the device's closing, for
    // as long as it is stopped. The end of the process ends them.
    shared.console(
        heldByTheDevice
            ? "The sound device does not answer, so the game leaves it open"
            : "The sound files do not answer, so the game ends without waiting for them");
    SDL_DetachThread(shared.soundThread);
  }
}

void Mixer::load(const std::string& path) {
  const std::scoped_lock lock{shared_->mutex};
  shared_->addSound(path);
  shared_->changed.notify_all();
}

void Mixer::play(const std::string& path) {
  Shared& shared = *shared_;
  const std::scoped_lock lock{shared.mutex};
  shared.addSound(path);
  if (shared.audible()) {
    const auto now = Shared::Clock::now();
    std::erase_if(shared.effects, [&](const Shared::AskedEffect& effect) {
      return now - effect.asked > latestEffect;
    });
    shared.effects.push_back({path, now});
  }
  shared.changed.notify_all();
}

void Mixer::playMusic(const std::string& path, Time fadeIn) {
  Shared& shared = *shared_;
  const std::scoped_lock lock{shared.mutex};
  if (path != shared.wish.music) shared.newFiles.push_back(path);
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
  return (phase == Shared::Phase::open || phase == Shared::Phase::stalled) && !shared_->updating &&
         !shared_->pending() && shared_->newFiles.empty();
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
