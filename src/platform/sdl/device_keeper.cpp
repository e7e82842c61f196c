#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/process/descriptor.h"
#include "platform/sdl/mixer_shared.h"

// The sound thread: it opens the device, gives it what the game asks for, tells of its outages and
// closes it, each in its turn. Every file that it reads, and every line that it says, it does with
// the lock let go, so that none of the game's calls waits for a disk or for the console.
namespace kingfall::sdl {
namespace {

// A stalled device answers again once it has mixed since it was told of, and this recently.
constexpr std::chrono::milliseconds answersAgainWithin{500};
// Buffers of silence after a mute or at the end, before the device closes: by then the sound
// server has played the fade before them, which closing would have dropped.
constexpr long tailBuffers = 3;
// How often the sound thread looks for that silence.
constexpr std::chrono::milliseconds tailLooks{10};

constexpr auto answersAgainAudible = "The sound device answers again, so the game has sound";
constexpr auto answersAgainMuted = "The sound device answers again, and the game's sound is off";

// Every line comes from one of the sound's threads at a time.
Console oneLineAtATime(Console console) {
  return [console = std::move(console),
          mutex = std::make_shared<std::mutex>()](const std::string& line) {
    const std::scoped_lock lock{*mutex};
    console(line);
  };
}

}  // namespace

Mixer::Shared::Shared(std::filesystem::path assets, Console console,
                      std::unique_ptr<SoundDevice> device, Patience patience)
    : patience(patience),
      soundDevice(std::move(device)),
      console(oneLineAtATime(std::move(console))),
      files(std::move(assets), this->console) {
  soundDevice->onFadeEnd([this](Output now) { return sounding.endFade(now); });
}

// On whichever thread tells of it, and with SDL's locks held, so it only passes the word on. SDL
// tells of each device that goes. Only the one that the game opened matters: the sound server
// moves the game's sound from any other by itself. A device that only stops asking for sound, as
// while its server is stopped, has not gone. It goes on when its server does.
int Mixer::Shared::noteRemovedDevice(void* shared, SDL_Event* event) {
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
void Mixer::Shared::run() {
  std::unique_lock lock{mutex};
  for (;;) {
    if (!newFiles.empty() && !quitting && state.phase != Phase::abandoned) {
      checkNewFiles(lock);
      continue;
    }
    switch (state.phase) {
      case Phase::closed:
        if (quitting) return finish(lock);
        if (!audible()) {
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
          updateDevice(lock, false);
        } else if (closes()) {
          closeAfterFade(lock);
        } else {
          waitWhilePlaying(lock);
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

bool Mixer::Shared::answersAgain(Clock::time_point now) const {
  const auto mixed = soundDevice->lastMixed();
  return mixed > lastMixBeforeStall && now - mixed < answersAgainWithin;
}

void Mixer::Shared::say(std::unique_lock<std::mutex>& lock, const std::string& line) {
  lock.unlock();
  console(line);
  lock.lock();
}

void Mixer::Shared::checkNewFiles(std::unique_lock<std::mutex>& lock) {
  const std::vector<std::string> named = std::exchange(newFiles, {});
  lock.unlock();
  for (const std::string& path : named) files.readableFile(path);
  lock.lock();
}

void Mixer::Shared::addSound(const std::string& path) {
  if (!wish.sounds.insert(path).second) return;
  wishChanged = true;
  newFiles.push_back(path);
}

void Mixer::Shared::waitWhilePlaying(std::unique_lock<std::mutex>& lock) {
  const auto now = Clock::now();
  const bool afterLoss = outage == Outage::recovering || outage == Outage::failing;
  if (afterLoss && now >= state.deadline) {
    // It has held, so a loss from now on is a new outage.
    const bool told = outage == Outage::failing;
    outage = Outage::none;
    backOff = retryAfter;
    if (told) say(lock, "The sound device has opened, so the game has sound");
    return;
  }
  const auto mixed = soundDevice->lastMixed();
  const bool stalled = state.phase == Phase::stalled;
  if (stalled && answersAgain(now)) {
    state.phase = Phase::open;
    return say(lock, answersAgainAudible);
  }
  if (!stalled && now - mixed >= patience.stallTold) {
    state.phase = Phase::stalled;
    lastMixBeforeStall = mixed;
    return say(
        lock,
        "The sound device has not answered for ten seconds, so the game is silent until it does");
  }
  // A stalled device is looked at often, to tell of its return. One that plays is looked at only
  // when it would have stalled for long.
  auto next = stalled ? now + answersAgainWithin / 2 : std::max(mixed + patience.stallTold, now);
  if (afterLoss) next = std::min(next, state.deadline);
  changed.wait_until(lock, next);
}

// Closes the device once it has played the silence that it was given, so that the fade before it
// is heard whole. After a mute it waits for that however long the device stalls, since a stalled
// device would be kept open in any case; at the end it waits only while the device still mixes.
// A stall that the console was told of is told to have ended once the device mixes again.
void Mixer::Shared::closeAfterFade(std::unique_lock<std::mutex>& lock) {
  const auto now = Clock::now();
  if (!quitting && state.phase == Phase::stalled && answersAgain(now)) {
    state.phase = Phase::open;
    return say(lock, answersAgainMuted);
  }
  const bool fadeHeard = soundDevice->output() == Output::muted &&
                         soundDevice->silentFrames() >= tailBuffers * SoundDevice::bufferFrames;
  const bool notMixing = now - soundDevice->lastMixed() >= fadeWithin;
  if (fadeHeard || (quitting && notMixing)) {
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

// Tells of an opening that takes too long. It never touches SDL, and so never waits for it. A
// device that has opened before, and has been neither lost nor failed since, is only held up, as
// by a sound server that has stopped; any other is taken to be none.
void Mixer::Shared::watchOpening() {
  std::unique_lock lock{mutex};
  while (!quitting) {
    if (state.phase == Phase::opening && (outage == Outage::none || outage == Outage::recovering)) {
      if (Clock::now() < state.deadline) {
        changed.wait_until(lock, state.deadline);
        continue;
      }
      if (outage == Outage::none && openedBefore) {
        outage = Outage::unanswered;
        say(lock, "The sound device does not answer, so the game is silent until it does");
      } else {
        outage = outage == Outage::none ? Outage::silent : Outage::lost;
        say(lock, "No sound device, so the game is silent: it does not answer");
      }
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
  // Whatever the sound server's library says, where it could open nothing.
  const std::string why = opened ? "" : shortOfDescriptors().value_or(SDL_GetError());
  lock.lock();
  if (state.phase == Phase::abandoned) return;
  if (!opened) {
    state = {Phase::closed, Clock::now() + retryAfter};
    openedBefore = false;
    changed.notify_all();
    if (outage == Outage::none || outage == Outage::recovering || outage == Outage::unanswered) {
      outage = outage == Outage::recovering ? Outage::lost : Outage::silent;
      say(lock, "No sound device, so the game is silent: " + why);
    }
    return;
  }
  state = {Phase::open, Clock::now() + steadyAfter};
  lock.unlock();
  deviceId = SoundDevice::openedId();
  // SDL forgets its watches when its events end, as they do with the sound where no window keeps
  // them.
  SDL_DelEventWatch(noteRemovedDevice, this);
  SDL_AddEventWatch(noteRemovedDevice, this);
  // Gone before the watch began.
  const bool gone = deviceId == 0 || SDL_GetAudioDeviceStatus(deviceId) == SDL_AUDIO_STOPPED;
  lock.lock();
  if (gone && state.phase == Phase::open) state.phase = Phase::lost;
  if (state.phase != Phase::open) return;
  openedBefore = true;
  updateDevice(lock, true);
  if (state.phase == Phase::abandoned) return;
  const Outage told = outage;
  if (told == Outage::silent || told == Outage::lost) {
    outage = told == Outage::silent ? Outage::none : Outage::recovering;
    say(lock, "The sound device has opened, so the game has sound");
  } else if (told == Outage::unanswered) {
    outage = Outage::none;
    say(lock, audible() ? answersAgainAudible : answersAgainMuted);
  }
}

// Leaves the device closed, to be opened again at once if anything can sound.
void Mixer::Shared::closeDevice(std::unique_lock<std::mutex>& lock) {
  state = {.phase = Phase::closing};
  silenced = false;
  changed.notify_all();
  lock.unlock();
  SDL_DelEventWatch(noteRemovedDevice, this);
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
  const bool tell = outage == Outage::none || outage == Outage::recovering;
  if (outage != Outage::failing) outage = Outage::lost;
  openedBefore = false;
  if (tell) {
    say(lock, "Lost the sound device, so the game is silent until it can open one again");
    if (state.phase != Phase::lost) return;  // abandoned meanwhile
  }
  closeDevice(lock);
  if (soon && state.phase == Phase::closed) {
    // Failing again and again: it is told once for the while, and tried less and less often.
    outage = Outage::failing;
    state.deadline = Clock::now() + backOff;
    backOff = std::min<Clock::duration>(backOff * 2, longestRetry);
  }
}

void Mixer::Shared::updateDevice(std::unique_lock<std::mutex>& lock, bool reopened) {
  updating = true;
  Wish given = wish;
  // What is to close is given silence first, which it fades to.
  if (closes()) given.volume = 0;
  silenced = given.volume == 0;
  wishChanged = false;
  const bool halting = std::exchange(halt, false);
  const std::vector<AskedEffect> played = std::exchange(effects, {});
  lock.unlock();
  loadAndSound(given, reopened, halting, played);
  lock.lock();
  updating = false;
  changed.notify_all();
}

void Mixer::Shared::loadAndSound(const Wish& given, bool reopened, bool halting,
                                 const std::vector<AskedEffect>& played) {
  Sounding::Aim aim{.volume = given.volume,
                    .musicOn = given.musicOn,
                    .musicSince = given.musicSince,
                    .fadeIn = given.fadeIn};
  // What the game asked for in one frame starts together, and the effects of sounds that are
  // loaded start before any file is read. What stops first fades out, with the mix.
  Sounding::Change first{.halt = halting, .reopened = reopened};
  std::vector<AskedEffect> unloaded;
  for (const AskedEffect& effect : played) {
    if (files.has(effect.path)) {
      if (auto chunk = files.chunk(effect.path)) first.effects.push_back({chunk, effect.asked});
    } else {
      unloaded.push_back(effect);
    }
  }
  if (given.music == files.musicPath()) aim.music = files.music();
  const SDL_AudioDeviceID id = deviceId;
  SDL_LockAudioDevice(id);
  sounding.update(*soundDevice, aim, std::move(first));
  SDL_UnlockAudioDevice(id);

  // What is no longer loaded is freed once it is halted, at the end of its fade.
  Sounding::Change then{.reopened = reopened};
  then.freed = files.keepOnly(given.sounds);
  if (auto music = files.readMusic(given.music)) then.freed.push_back(std::move(music));
  aim.music = files.music();
  for (const AskedEffect& effect : unloaded) {
    if (auto chunk = files.chunk(effect.path)) then.effects.push_back({chunk, effect.asked});
  }
  SDL_LockAudioDevice(id);
  sounding.update(*soundDevice, aim, std::move(then));
  SDL_UnlockAudioDevice(id);
}

}  // namespace kingfall::sdl
