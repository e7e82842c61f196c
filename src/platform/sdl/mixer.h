#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "platform/console.h"
#include "platform/speaker.h"

struct Mix_Chunk;
struct _Mix_Music;  // NOLINT(bugprone-reserved-identifier): SDL_mixer names its music so
union SDL_Event;
struct SDL_Thread;

namespace kingfall::sdl {

// The machine's sound device, which SDL_mixer plays through. Tests stand in for it to make it
// fail, stall or come back.
class SoundDevice {
 public:
  virtual ~SoundDevice() = default;

  // False when it cannot open, and then SDL's error says why. Opening can take a while, and a
  // sound server that hangs can hold it up for longer.
  virtual bool open();
  virtual void close();

 private:
  bool tried_ = false;
};

// Sound through the machine's device. Where there is none, or it goes (as when the sound server is
// restarted), the game is silent, says so once, and tries again now and then on a thread of its
// own, so that no frame waits for a device; when one opens, the game says so, loads its sounds
// again and goes on with the music where it would have reached. While the master volume is 0
// nothing can sound, so the device is closed and the sound server may let it sleep. A sound that
// is missing or cannot be read stays silent, and is named on the console once.
class Mixer : public Speaker {
 public:
  Mixer(std::filesystem::path assets, Console console,
        std::unique_ptr<SoundDevice> device = std::make_unique<SoundDevice>());
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;
  ~Mixer() override;

  void load(const std::string& path) override;
  void play(const std::string& path) override;
  void playMusic(const std::string& path, Time fadeIn) override;
  void stopMusic() override;
  void setMasterVolume(double volume) override;
  void reset() override;

  // Whether the device is open, and has all that the game asked for. It is not while nothing can
  // sound, nor while it cannot open.
  bool deviceOpen() const;

  // How long the game stays silent before it tries again for a device that failed or went.
  static constexpr std::chrono::milliseconds retryAfter{2000};
  // How late an effect may still sound that was played while the device was opening.
  static constexpr std::chrono::milliseconds latestEffect{250};

 private:
  using Clock = std::chrono::steady_clock;
  // Busy while the keeper's thread opens or closes the device, or gives it the game's sounds.
  enum class Device { open, closed, busy };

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

  static int heard(void* mixer, SDL_Event* event);
  void keep();
  bool openDevice(std::unique_lock<std::mutex>& lock);
  void closeDevice(std::unique_lock<std::mutex>& lock);
  // Brings the device, which its caller holds, in line with the wish. On a device that has just
  // opened, music that was playing goes on from where it has reached by now.
  void give(const Wish& wish, bool reopened);
  // Loads it unless it is loaded, if the device is open.
  void want(const std::string& path);
  void loadChunk(const std::string& path);
  void playChunk(const std::string& path);
  void release();
  bool wanted() const { return wish_.volume > 0; }

  // The file, or an empty path when it cannot be played.
  std::filesystem::path readableFile(const std::string& path);
  void sayOnce(const std::string& path, const std::string& why);
  void say(const std::string& line);

  std::filesystem::path assets_;
  Console console_;
  std::unique_ptr<SoundDevice> soundDevice_;

  mutable std::mutex mutex_;  // over the game's wishes and the device's state
  std::condition_variable changed_;
  Device device_ = Device::closed;
  Wish wish_;
  std::vector<Effect> waiting_;  // played while the device was opening
  bool silent_ = false;          // and the console has heard so
  bool quitting_ = false;
  Clock::time_point nextTry_;
  std::atomic<bool> lost_ = false;

  // Touched only by whoever holds the device: the game's thread while it is open, and the keeper's
  // while it is busy.
  std::map<std::string, std::shared_ptr<Mix_Chunk>> chunks_;  // null for silence
  std::shared_ptr<_Mix_Music> music_;                         // streamed from its file
  std::string musicPath_;
  std::optional<Clock::time_point> musicPlaying_;  // the wish's musicSince, while it sounds

  std::mutex consoleMutex_;
  std::set<std::string> named_;  // the sounds that the console has heard of

  // An SDL thread, since SDL frees what it keeps for each of its own threads (its error's text)
  // when the thread ends. Last, to start once the rest is ready.
  SDL_Thread* keeper_ = nullptr;
};

}  // namespace kingfall::sdl
