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
         Patience patience);

  // The keeper of the device, on the sound thread (device_keeper.cpp).
  static int heard(void* shared, SDL_Event* event);
  void keep();
  void watch();
  void openDevice(std::unique_lock<std::mutex>& lock);
  void closeDevice(std::unique_lock<std::mutex>& lock);
  void loseDevice(std::unique_lock<std::mutex>& lock);
  // Waits while an open device plays, and tells of one that has stopped asking for sound.
  void playOn(std::unique_lock<std::mutex>& lock);
  // Waits while the last of what sounded before a mute or the end reaches the listener.
  void closeSoon(std::unique_lock<std::mutex>& lock);
  void finish(std::unique_lock<std::mutex>& lock);
  void letGo();

  // Giving the wish (mixer.cpp).
  // Gives the device what the game has asked for since it was last given.
  void apply(std::unique_lock<std::mutex>& lock, bool reopened);
  // Brings the device, on the sound thread, in line with the wish. It stops every effect first if
  // `halt`, and plays the effects that were not too late when it began. On a device that has just
  // opened, music that was playing goes on from where it has reached by now.
  void give(const Wish& wish, bool reopened, bool halt, const std::vector<Effect>& effects);
  bool wanted() const { return wish.volume > 0; }
  bool pending() const { return wishChanged || halt || !effects.empty(); }
  // Whether the device is to close: it has been given silence since, and closes once that is heard.
  bool closes() const { return quitting || !wanted(); }
  // Adds a sound to the wish, and names it at once if it cannot be played.
  void want(const std::string& path);

  const Patience patience;
  const std::unique_ptr<SoundDevice> soundDevice;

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
  bool silenced = false;  // the device has last been given silence, to close
  Outage outage = Outage::none;
  Clock::duration backOff = retryAfter;  // before the next try, for a device that is failing
  std::atomic<unsigned> deviceId = 0;    // SDL's, while the device is open

  SoundFiles files;   // the sound thread's, but for naming the files
  Sounding sounding;  // with the device locked

  std::thread watcher;
  SDL_Thread* keeper = nullptr;
};

}  // namespace kingfall::sdl
