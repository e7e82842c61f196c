#pragma once

#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/mixer.h"
#include "platform/sdl/sound_files.h"
#include "platform/sdl/sounding.h"

namespace kingfall::sdl {

// The state that the game's thread, the sound thread and the watch of the opening share, and the
// sound thread's work on it (device_keeper.cpp). It is held by a shared pointer, of which the sound
// thread keeps a copy: a device that a stopped sound server holds at the end keeps that thread, and
// so this state, alive after the mixer has gone.
struct Mixer::Shared : std::enable_shared_from_this<Mixer::Shared> {
  using Clock = std::chrono::steady_clock;

  // Where the device stands, and so what the sound thread does next (see `run`).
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
    unanswered,  // That the device, which had opened before with no loss since, does not answer
                 // an opening.
  };

  // What the game has asked for, which an open device is given and a device that opens is given
  // afresh.
  struct Wish {
    std::set<std::string> sounds;  // loaded
    double volume = 1;
    std::string music;
    bool musicOn = false;
    Clock::time_point musicSince;  // when it began, fading in
    Time fadeIn{};
  };
  // An effect that the game played, by its path, not yet read.
  struct AskedEffect {
    std::string path;
    Clock::time_point asked;
  };

  Shared(std::filesystem::path assets, Console console, std::unique_ptr<SoundDevice> device,
         Patience patience);

  // The sound thread's loop, until the end.
  void run();
  // The watch of an opening that takes too long, on a thread of its own.
  void watchOpening();
  // SDL's word that a device has gone, on whichever thread tells of it.
  static int noteRemovedDevice(void* shared, SDL_Event* event);

  // Each of these is a step of the sound thread, called with the lock held. A step that lets go of
  // the lock returns to `run`, which looks at the state afresh before it waits.
  void openDevice(std::unique_lock<std::mutex>& lock);
  void closeDevice(std::unique_lock<std::mutex>& lock);
  void loseDevice(std::unique_lock<std::mutex>& lock);
  // Waits while an open device plays, and tells of one that has stopped asking for sound.
  void waitWhilePlaying(std::unique_lock<std::mutex>& lock);
  // Closes the device once the silence given it before a mute or the end has been heard.
  void closeAfterFade(std::unique_lock<std::mutex>& lock);
  // Looks at the files of the sounds that the game has named since, so that one that cannot be
  // played is told of whether or not a device is open.
  void checkNewFiles(std::unique_lock<std::mutex>& lock);
  // Gives the open device what the game has asked for since it was last given.
  void updateDevice(std::unique_lock<std::mutex>& lock, bool reopened);
  void finish(std::unique_lock<std::mutex>& lock);
  void letGo();
  // Says a line with the lock let go, so that no call of the game's waits for the console.
  void say(std::unique_lock<std::mutex>& lock, const std::string& line);

  // Without the lock: reads what `wish` needs and hands it to SDL_mixer. It stops every effect
  // first if `halting`, and plays the effects that were not too late when it began. On a device
  // that has just opened, music that was playing goes on from where it has reached by now.
  void loadAndSound(const Wish& wish, bool reopened, bool halting,
                    const std::vector<AskedEffect>& played);

  // With the lock: whether anything can sound, which it cannot at a master volume of 0.
  bool audible() const { return wish.volume > 0; }
  bool pending() const { return wishChanged || halt || !effects.empty(); }
  // Whether the device is to close: it has been given silence since, and closes once that is heard.
  bool closes() const { return quitting || !audible(); }
  // Whether a device that stalled, and was told of, mixes again.
  bool answersAgain(Clock::time_point now) const;
  // Adds a sound to the wish, to be read by an open device, and looked at in any case.
  void addSound(const std::string& path);

  const Patience patience;
  const std::unique_ptr<SoundDevice> soundDevice;
  const Console console;  // which takes one line at a time

  std::mutex mutex;  // over all below but the sound thread's own
  std::condition_variable changed;
  Wish wish;
  bool wishChanged = false;
  bool halt = false;                  // every effect, as the game reset
  std::vector<AskedEffect> effects;   // to play
  std::vector<std::string> newFiles;  // named by the game, not yet looked at
  bool quitting = false;
  bool finished = false;  // and the sound thread has let go of SDL

  // Only the sound thread changes it, with two exceptions: SDL's word that the device has gone
  // makes it lost, and the mixer's end makes it abandoned. Each comes while the sound thread waits
  // or plays.
  State state;
  bool updating = false;  // while the sound thread gives an open device the wish
  bool silenced = false;  // the device has last been given silence, to close
  Outage outage = Outage::none;
  bool openedBefore = false;             // and neither lost nor failed to open since
  Clock::time_point lastMixBeforeStall;  // of a stall that the console has been told of
  Clock::duration backOff = retryAfter;  // before the next try, for a device that is failing
  std::atomic<unsigned> deviceId = 0;    // SDL's, while the device is open

  SoundFiles files;   // the sound thread's
  Sounding sounding;  // with the device locked

  std::thread watcher;
  SDL_Thread* soundThread = nullptr;
};

}  // namespace kingfall::sdl
