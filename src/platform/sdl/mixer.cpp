#include "platform/sdl/mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "platform/process/descriptor.h"
#include "platform/records/folders.h"
#include "platform/sdl/handles.h"

namespace kingfall::sdl {
namespace {

constexpr int anyChannel = -1;
// Said of a file that is there but that the mixer cannot play, whatever its library says.
constexpr auto noSound = "it holds no sound that the game can play";
// A stalled device answers again once it has mixed this recently.
constexpr std::chrono::milliseconds answersAgainWithin{500};

int mixerVolume(double volume) {
  return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
}

}  // namespace

// All that the game's thread, the sound thread and the watch share. The sound thread keeps its own
// share of it, so that it may outlive the mixer where the device holds it past the end.
struct Mixer::Shared : std::enable_shared_from_this<Mixer::Shared> {
  using Clock = std::chrono::steady_clock;

  // Where the device stands, and so what the sound thread does next (see `keep`).
  enum class Phase {
    closed,     // The sound thread opens it at the deadline, while anything can sound.
    opening,    // The sound thread waits in the opening. By the deadline it is not answering.
    open,       // It plays. Lost before the deadline, after a loss, it is failing.
    stalled,    // Open, but it has asked for no sound for long, and the console has been told.
    closing,    // The sound thread waits in the closing.
    lost,       // SDL has said that it has gone. It is to be closed, and tried again.
    abandoned,  // The mixer has stopped waiting at the end. The sound thread only lets go.
  };
  struct State {
    Phase phase = Phase::closed;
    Clock::time_point deadline;
  };
  // What the console has last been told of an outage of the device.
  enum class Outage {
    none,        // Nothing, or that the sound is back for good.
    silent,      // That there is no device. None has opened since.
    lost,        // That the device was lost. None has opened since.
    recovering,  // That it has sound again, after a loss. It has not yet held for long.
    failing,     // That it was lost, and it has since been lost again soon after it opened. The
                 // sound's return is told only once it holds.
  };

  // What the game has asked for, and a device that opens is given.
  struct Wish {
    std::set<std::string> sounds;  // loaded
    double volume = 1;
    std::string music;
    bool musicOn = false;
    Clock::time_point musicSince;  // when it began, fading in
    Time fadeIn{};
  };
  struct Effect {
    std::string path;
    Clock::time_point asked;
  };

  Shared(std::filesystem::path assets, Console console, std::unique_ptr<SoundDevice> device,
         Patience patience)
      : assets(std::move(assets)),
        console(std::move(console)),
        soundDevice(std::move(device)),
        patience(patience) {}

  static int heard(void* shared, SDL_Event* event);
  void keep();
  void watch();
  void openDevice(std::unique_lock<std::mutex>& lock);
  void closeDevice(std::unique_lock<std::mutex>& lock);
  void loseDevice(std::unique_lock<std::mutex>& lock);
  // Waits while an open device plays, and tells of one that has stopped asking for sound.
  void playOn(std::unique_lock<std::mutex>& lock);
  void finish(std::unique_lock<std::mutex>& lock);
  void letGo();
  // Gives the device what the game has asked for since it was last given.
  void apply(std::unique_lock<std::mutex>& lock, bool reopened);
  // Brings the device, on the sound thread, in line with the wish. It stops every effect first if
  // `halt`, and plays the effects that were not too late when it began. On a device that has just
  // opened, music that was playing goes on from where it has reached by now.
  void give(const Wish& wish, bool reopened, bool halt, const std::vector<Effect>& effects);
  // Whether giving the wish stops anything that sounds now.
  bool stops(const Wish& wish, bool halt) const;
  // Whether the music that plays now plays on under the wish.
  bool keepsMusic(const Wish& wish) const {
    return wish.musicOn && wish.music == musicPath && musicPlaying == wish.musicSince;
  }
  void loadChunk(const std::string& path);
  void playChunk(const std::string& path);
  void release();
  bool wanted() const { return wish.volume > 0; }
  bool pending() const { return wishChanged || halt || !effects.empty(); }
  // Adds a sound to the wish, and names it at once if it cannot be played.
  void want(const std::string& path);

  // The file, or an empty path when it cannot be played.
  std::filesystem::path readableFile(const std::string& path);
  // A stream that reads the file, or none, said, where it cannot be opened.
  SDL_RWops* openSound(const std::string& path, const std::filesystem::path& file);
  void sayOnce(const std::string& path, const std::string& why);
  void say(const std::string& line);

  const std::filesystem::path assets;
  const Console console;
  const std::unique_ptr<SoundDevice> soundDevice;
  const Patience patience;

  std::mutex mutex;  // over all below but the sound thread's own
  std::condition_variable changed;
  Wish wish;
  bool wishChanged = false;
  bool halt = false;            // every effect, as the game reset
  std::vector<Effect> effects;  // to play
  bool quitting = false;
  bool finished = false;  // and the sound thread has let go of SDL

  // Only the sound thread changes it, with two exceptions: SDL's word that the device has gone
  // makes it lost, and the mixer's end makes it abandoned. Each comes while the sound thread waits
  // or plays.
  State state;
  bool applying = false;  // while the sound thread gives an open device a wish
  Outage outage = Outage::none;
  Clock::duration backOff = retryAfter;  // before the next try, for a device that is failing
  std::atomic<unsigned> deviceId = 0;    // SDL's, while the device is open

  // The sound thread's own.
  std::map<std::string, std::shared_ptr<Mix_Chunk>> chunks;  // null for silence
  std::shared_ptr<Mix_Music> music;                          // streamed from its file
  std::string musicPath;
  std::optional<Clock::time_point> musicPlaying;  // the wish's musicSince, while it sounds

  std::mutex consoleMutex;
  std::set<std::string> named;  // the sounds that the console has heard of

  std::thread watcher;
  SDL_Thread* keeper = nullptr;
};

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
    shared.say("The sound device does not answer, so the game leaves it open");
    SDL_DetachThread(shared.keeper);
  }
}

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
// before it tries again. A device that stalls stays open, and plays on when it answers.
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
        if (quitting || !wanted()) {
          closeDevice(lock);
        } else if (pending()) {
          apply(lock, false);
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
    if (outage == Outage::failing) say("The sound device has opened, so the game has sound");
    outage = Outage::none;
    backOff = retryAfter;
    return;
  }
  const auto mixed = soundDevice->lastMixed();
  const bool stalled = state.phase == Phase::stalled;
  if (stalled && now - mixed < answersAgainWithin) {
    say("The sound device answers again, so the game has sound");
    state.phase = Phase::open;
  } else if (!stalled && now - mixed >= patience.stallTold) {
    say("The sound device has not answered for ten seconds, so the game is silent until it does");
    state.phase = Phase::stalled;
  }
  // A stalled device is looked at often, to tell of its return. One that plays is looked at only
  // when it would have stalled for long.
  auto next = state.phase == Phase::stalled ? now + answersAgainWithin / 2
                                            : std::max(mixed + patience.stallTold, now);
  if (afterLoss) next = std::min(next, state.deadline);
  changed.wait_until(lock, next);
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
      say("No sound device, so the game is silent: it does not answer");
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
      say("No sound device, so the game is silent: " +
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
    say("The sound device has opened, so the game has sound");
    outage = outage == Outage::silent ? Outage::none : Outage::recovering;
  }
}

// Leaves the device closed, to be opened again at once if anything can sound. A device that is
// still there first fades out what it plays.
void Mixer::Shared::closeDevice(std::unique_lock<std::mutex>& lock) {
  const bool there = state.phase == Phase::open;
  state = {.phase = Phase::closing};
  changed.notify_all();
  lock.unlock();
  if (there) soundDevice->fadeOut(fadeWithin);
  SDL_DelEventWatch(heard, this);
  deviceId = 0;
  release();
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
    say("Lost the sound device, so the game is silent until it can open one again");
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

void Mixer::Shared::apply(std::unique_lock<std::mutex>& lock, bool reopened) {
  applying = true;
  const Wish given = wish;
  wishChanged = false;
  const bool halting = std::exchange(halt, false);
  const std::vector<Effect> played = std::exchange(effects, {});
  lock.unlock();
  give(given, reopened, halting, played);
  lock.lock();
  applying = false;
  changed.notify_all();
}

void Mixer::Shared::release() {
  Mix_HaltChannel(anyChannel);
  Mix_HaltMusic();
  chunks.clear();
  music.reset();
  musicPath.clear();
  musicPlaying.reset();
}

bool Mixer::Shared::stops(const Wish& given, bool halting) const {
  if (halting && Mix_Playing(anyChannel) > 0) return true;
  return Mix_PlayingMusic() != 0 && !keepsMusic(given);
}

void Mixer::Shared::give(const Wish& given, bool reopened, bool halting,
                         const std::vector<Effect>& played) {
  // What stops fades out first. The fade ends with a buffer, and what starts comes in with the
  // next one.
  const SDL_AudioDeviceID id = deviceId;
  SDL_LockAudioDevice(id);
  const bool stopping = !reopened && stops(given, halting);
  SDL_UnlockAudioDevice(id);
  const bool faded = stopping && soundDevice->fadeOut(fadeWithin);
  // What the game asked for in one frame starts together, and the effects of sounds that are
  // loaded start before any file is read.
  const auto now = Clock::now();
  std::vector<std::string> unloaded;
  SDL_LockAudioDevice(id);
  if (halting) Mix_HaltChannel(anyChannel);
  if (faded) {
    if (!keepsMusic(given)) {
      Mix_HaltMusic();
      musicPlaying.reset();
    }
    // Sounds that play on come back smoothly from the fade.
    const bool goesOn = Mix_Playing(anyChannel) > 0 || Mix_PlayingMusic() != 0;
    soundDevice->soundAgain(goesOn ? SoundDevice::Return::fading : SoundDevice::Return::atOnce);
  }
  // The master volume of the mixer leaves the music alone.
  Mix_MasterVolume(mixerVolume(given.volume));
  Mix_VolumeMusic(mixerVolume(given.volume));
  for (const Effect& effect : played) {
    if (now - effect.asked > latestEffect) continue;
    if (chunks.contains(effect.path)) {
      playChunk(effect.path);
    } else {
      unloaded.push_back(effect.path);
    }
  }
  SDL_UnlockAudioDevice(id);

  std::erase_if(chunks, [&](const auto& chunk) { return !given.sounds.contains(chunk.first); });
  for (const std::string& path : given.sounds) loadChunk(path);
  if (given.music != musicPath) {
    Mix_HaltMusic();
    musicPlaying.reset();
    music.reset();
    musicPath = given.music;
    const std::filesystem::path file = musicPath.empty() ? "" : readableFile(musicPath);
    if (SDL_RWops* source = file.empty() ? nullptr : openSound(musicPath, file)) {
      music = {Mix_LoadMUS_RW(source, 1), Mix_FreeMusic};
      if (!music) sayOnce(musicPath, shortOfDescriptors().value_or(noSound));
    }
  }

  SDL_LockAudioDevice(id);
  if (!given.musicOn) {
    Mix_HaltMusic();
    musicPlaying.reset();
  } else if (music && musicPlaying != given.musicSince) {
    musicPlaying = given.musicSince;
    const auto elapsed = Clock::now() - given.musicSince;
    if (!reopened && elapsed < latestEffect) {
      Mix_FadeInMusic(music.get(), -1, static_cast<int>(inMilliseconds(given.fadeIn)));
    } else {
      // As though it had played on unheard, as it does at a master volume of 0.
      const double length = Mix_MusicDuration(music.get());
      const double seconds = std::chrono::duration<double>(elapsed).count();
      const double fadeLeft =
          inMilliseconds(given.fadeIn - std::chrono::duration_cast<Time>(elapsed));
      // SDL_mixer seeks in a wav file to whole seconds only, so it goes on from the nearest.
      Mix_FadeInMusicPos(music.get(), -1, static_cast<int>(std::max(0.0, fadeLeft)),
                         length > 0 ? std::round(std::fmod(seconds, length)) : 0);
    }
  }
  for (const std::string& path : unloaded) playChunk(path);
  SDL_UnlockAudioDevice(id);
}

// As the pictures are checked, and in the same words, but a sound that is not there is silent.
std::filesystem::path Mixer::Shared::readableFile(const std::string& path) {
  std::filesystem::path file = assets / path;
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

void Mixer::Shared::sayOnce(const std::string& path, const std::string& why) {
  const std::scoped_lock lock{consoleMutex};
  if (named.insert(path).second) console("Silence for " + (assets / path).string() + ": " + why);
}

void Mixer::Shared::say(const std::string& line) {
  const std::scoped_lock lock{consoleMutex};
  console(line);
}

void Mixer::Shared::loadChunk(const std::string& path) {
  if (chunks.contains(path)) return;
  const std::filesystem::path file = readableFile(path);
  if (file.empty()) {
    chunks[path] = nullptr;
    return;
  }
  // The mixer does not always close a file that it fails to read, so the file stays ours.
  SDL_RWops* source = openSound(path, file);
  chunks[path] = {source ? Mix_LoadWAV_RW(source, 0) : nullptr, Mix_FreeChunk};
  if (!source) return;
  SDL_RWclose(source);
  if (!chunks[path]) sayOnce(path, shortOfDescriptors().value_or(noSound));
}

SDL_RWops* Mixer::Shared::openSound(const std::string& path, const std::filesystem::path& file) {
  int error = 0;
  SDL_RWops* source = openToRead(file, error);
  if (!source) sayOnce(path, "it is " + whyUnreachable(error));
  return source;
}

void Mixer::Shared::playChunk(const std::string& path) {
  const auto chunk = chunks.find(path);
  if (chunk == chunks.end() || !chunk->second) return;
  const int free = Mix_GroupAvailable(anyChannel);
  Mix_PlayChannel(free >= 0 ? free : Mix_GroupOldest(anyChannel), chunk->second.get(), 0);
}

void Mixer::Shared::want(const std::string& path) {
  if (!wish.sounds.insert(path).second) return;
  wishChanged = true;
  readableFile(path);  // named at once, whether or not the device is open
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
  if (path != shared.wish.music) shared.readableFile(path);  // named at once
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
