#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/process/descriptor.h"
#include "platform/sdl/mixer_shared.h"

// The keeper of the device: the sound thread opens it, plays on through it, tells of its outages,
// and closes it, each in its turn.
namespace kingfall::sdl {
namespace {

// A stalled device answers again once it has mixed this recently.
constexpr std::chrono::milliseconds answersAgainWithin{500};
// Buffers of silence after a mute or at the end, before the device closes: by then the sound
// server has played the fade before them, which closing would have dropped.
constexpr long tailBuffers = 3;
// How often the sound thread looks for that silence.
constexpr std::chrono::milliseconds tailLooks{10};

}  // namespace

// On whichever thread tells of it, and with SDL's locks held, so it only passes the word on. SDL
// tells of each device that goes. Only the one that the game opened matters: the sound server
// moves the game's sound from any other by itself. A device that only stops asking for sound, as
// while its server is stopped, has not gone. It goes on when its server does.
int Mixer::Shared::heard(void* shared, SDL_Event* event) {
  auto& self = *static_cast<Shared*>(shared);
  if (event->type == SDL_AUDIODEVICEREMOVED && event->adevice.iscapture == 0 &&
      event->adevice.which != 0 && event->adevice.which == self.deviceId) {
    const std::scoped_lock lock{self.mutex};
    if (self.state.phase == Phase::open || self.state.phase == Phase::stalled) {
      self.state.phase = Phase::lost;
      self.changed.notify_all();
    }
  }
  return 0;
}

// What the sound thread does next, in each phase of the device: a table, one case for each. Only
// SDL's word that the device has gone makes it lost. Only a failed opening or a loss makes it wait
// before it tries again. A device that stalls stays open, and plays on when it answers. One that is
// to close is first given silence, which it fades to.
void Mixer::Shared::keep() {
  std::unique_lock lock{mutex};
  for (;;) {
    switch (state.phase) {
      case Phase::closed:
        if (quitting) return finish(lock);
        if (!wanted()) {
          effects.clear();
          changed.wait(lock);
        } else if (Clock::now() < state.deadline) {
          changed.wait_until(lock, state.deadline);
        } else {
          openDevice(lock);
        }
        break;
      case Phase::open:
      case Phase::stalled:
        if (pending() || (closes() && !silenced)) {
          apply(lock, false);
        } else if (closes()) {
          closeSoon(lock);
        } else {
          playOn(lock);
        }
        break;
      case Phase::lost:
        loseDevice(lock);
        break;
      case Phase::abandoned:
        lock.unlock();
        return letGo();
      case Phase::opening:
      case Phase::closing:
        // Never here: each ends before the sound thread looks again.
        std::abort();
    }
  }
}

void Mixer::Shared::playOn(std::unique_lock<std::mutex>& lock) {
  const auto now = Clock::now();
  const bool afterLoss = outage == Outage::recovering || outage == Outage::failing;
  if (afterLoss && now >= state.deadline) {
    // It has held, so a loss from now on is a new outage.
    if (outage == Outage::failing) files.say("The sound device has opened, so the game has sound");
    outage = Outage::none;
    backOff = retryAfter;
    return;
  }
  const auto mixed = soundDevice->lastMixed();
  const bool stalled = state.phase == Phase::stalled;
  if (stalled && now - mixed < answersAgainWithin) {
    files.say("The sound device answers again, so the game has sound");
    state.phase = Phase::open;
  } else if (!stalled && now - mixed >= patience.stallTold) {
    files.say(
        "The sound device has not answered for ten seconds, so the game is silent until it does");
    state.phase = Phase::stalled;
  }
  // A stalled device is looked at often, to tell of its return. One that plays is looked at only
  // when it would have stalled for long.
  auto next = state.phase == Phase::stalled ? now + answersAgainWithin / 2
                                            : std::max(mixed + patience.stallTold, now);
  if (afterLoss) next = std::min(next, state.deadline);
  changed.wait_until(lock, next);
}

// A mute waits for its silence however long the device stalls, since a device that is held up is
// kept open anyway. The end waits for it only while the device answers.
void Mixer::Shared::closeSoon(std::unique_lock<std::mutex>& lock) {
  const bool heard = soundDevice->output() == Output::muted &&
                     soundDevice->silentFrames() >= tailBuffers * SoundDevice::bufferFrames;
  const bool held = Clock::now() - soundDevice->lastMixed() >= fadeWithin;
  if (heard || (quitting && held)) {
    closeDevice(lock);
  } else {
    changed.wait_for(lock, tailLooks);
  }
}

void Mixer::Shared::finish(std::unique_lock<std::mutex>& lock) {
  lock.unlock();
  Mix_Quit();
  lock.lock();
  finished = true;
  changed.notify_all();
}

// A device that the sound thread may have left open keeps this to the end of the process, and so
// does SDL's watch of its events. They end with the process.
void Mixer::Shared::letGo() {
  static auto* const keptToTheEnd = new std::vector<std::shared_ptr<Shared>>;
  static std::mutex keeping;
  const std::scoped_lock lock{keeping};
  keptToTheEnd->push_back(shared_from_this());
}

// Tells of an opening that takes too long. It never touches SDL, and so never waits for it.
void Mixer::Shared::watch() {
  std::unique_lock lock{mutex};
  while (!quitting) {
    if (state.phase == Phase::opening && (outage == Outage::none || outage == Outage::recovering)) {
      if (Clock::now() < state.deadline) {
        changed.wait_until(lock, state.deadline);
        continue;
      }
      files.say("No sound device, so the game is silent: it does not answer");
      outage = outage == Outage::none ? Outage::silent : Outage::lost;
    } else {
      changed.wait(lock);
    }
  }
}

void Mixer::Shared::openDevice(std::unique_lock<std::mutex>& lock) {
  state = {Phase::opening, Clock::now() + patience.answerWithin};
  changed.notify_all();
  lock.unlock();
  const bool opened = soundDevice->open();
  lock.lock();
  if (state.phase == Phase::abandoned) return;
  if (!opened) {
    state = {Phase::closed, Clock::now() + retryAfter};
    if (outage == Outage::none || outage == Outage::recovering) {
      // Whatever the sound server's library says, where it could open nothing.
      files.say("No sound device, so the game is silent: " +
                shortOfDescriptors().value_or(SDL_GetError()));
      outage = outage == Outage::none ? Outage::silent : Outage::lost;
    }
    changed.notify_all();
    return;
  }
  state = {Phase::open, Clock::now() + steadyAfter};
  lock.unlock();
  deviceId = SoundDevice::openedId();
  // SDL forgets its watches when its events end, as they do with the sound where no window keeps
  // them.
  SDL_DelEventWatch(heard, this);
  SDL_AddEventWatch(heard, this);
  // Gone before the watch began.
  const bool gone = deviceId == 0 || SDL_GetAudioDeviceStatus(deviceId) == SDL_AUDIO_STOPPED;
  lock.lock();
  if (gone && state.phase == Phase::open) state.phase = Phase::lost;
  if (state.phase != Phase::open) return;
  apply(lock, true);
  if (outage == Outage::silent || outage == Outage::lost) {
    files.say("The sound device has opened, so the game has sound");
    outage = outage == Outage::silent ? Outage::none : Outage::recovering;
  }
}

// Leaves the device closed, to be opened again at once if anything can sound.
void Mixer::Shared::closeDevice(std::unique_lock<std::mutex>& lock) {
  state = {.phase = Phase::closing};
  silenced = false;
  changed.notify_all();
  lock.unlock();
  SDL_DelEventWatch(heard, this);
  const SDL_AudioDeviceID id = deviceId;
  SDL_LockAudioDevice(id);
  sounding.clear();
  SDL_UnlockAudioDevice(id);
  deviceId = 0;
  files.release();
  soundDevice->close();
  lock.lock();
  if (state.phase == Phase::abandoned) return;
  state = {Phase::closed, Clock::now()};
  changed.notify_all();
}

void Mixer::Shared::loseDevice(std::unique_lock<std::mutex>& lock) {
  const bool afterLoss = outage == Outage::recovering || outage == Outage::failing;
  const bool soon = afterLoss && Clock::now() < state.deadline;
  if (outage == Outage::none || outage == Outage::recovering) {
    files.say("Lost the sound device, so the game is silent until it can open one again");
  }
  if (outage != Outage::failing) outage = Outage::lost;
  closeDevice(lock);
  if (soon && state.phase == Phase::closed) {
    // Failing again and again: it is told once for the while, and tried less and less often.
    outage = Outage::failing;
    state.deadline = Clock::now() + backOff;
    backOff = std::min<Clock::duration>(backOff * 2, longestRetry);
  }
}

}  // namespace kingfall::sdl
