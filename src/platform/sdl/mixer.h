#pragma once

#include <chrono>
#include <filesystem>
#include <memory>

#include "platform/core/speaker.h"
#include "platform/process/console.h"
#include "platform/sdl/sound_device.h"

namespace kingfall::sdl {

// How long the mixer waits for a device before it tells of it.
struct Patience {
  // A device that takes longer than this to open is not answering.
  std::chrono::milliseconds answerWithin{2000};
  // An open device that asks for no sound for this long, as while its server is stopped, is
  // told of, once. It has not gone, and plays again as soon as its server answers.
  std::chrono::milliseconds stallTold{10000};
};

// Sound through the machine's device. Where there is none, or it goes (as when the sound server is
// restarted), the game is silent, says so once, and tries again now and then. When one opens, the
// game says so, loads its sounds again and goes on with the music where it would have reached.
// While the master volume is 0 nothing can sound, so the device is closed and the sound server may
// let it sleep. A sound server that only stops for a while (as under SIGSTOP) keeps the device,
// whose sound goes on as soon as the server does. A sound that is missing, is no file or cannot be
// read stays silent. It is named on the console once, in the words that name a picture.
//
// Whatever the game stops (a scene's sounds, the music, all of it with the master volume) fades out
// over a few milliseconds rather than being cut, which would be heard as a tick. The stop is
// carried out by the mix itself, at the end of its fade, however late the device asks for it; a
// mute closes the device only once the fade has been heard.
//
// The device, SDL_mixer and the sound files belong to a sound thread of their own. The game's calls
// only leave it what the game asks for and the effects to play, so that no frame ever waits for the
// device, not even for a sound server that has stopped, nor for a disk that holds up the files.
class Mixer : public Speaker {
 public:
  Mixer(std::filesystem::path assets, Console console,
        std::unique_ptr<SoundDevice> device = std::make_unique<SoundDevice>(),
        Patience patience = {});
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;
  // Waits for the sound thread to close the device for at most `quitWithin`. After that, it leaves
  // the device to the end of the process.
  ~Mixer() override;

  void load(const std::string& path) override;
  void play(const std::string& path) override;
  void playMusic(const std::string& path, Time fadeIn) override;
  void stopMusic() override;
  void setMasterVolume(double volume) override;
  void reset() override;

  // Whether the device is open and has all that the game asked for. It is not while nothing can
  // sound, nor while it cannot open.
  bool deviceOpen() const;

  // How long the game stays silent before it tries again for a device that failed or went.
  static constexpr std::chrono::milliseconds retryAfter{2000};
  // A device lost sooner than this after it opened is failing. Each time that it is, the game waits
  // twice as long before the next try, up to `longestRetry`.
  static constexpr std::chrono::milliseconds steadyAfter{10000};
  static constexpr std::chrono::milliseconds longestRetry{30000};
  // How late an effect may still start after it was played, as while the device was opening or
  // held up, or while its file was read. Later, it would no longer go with what the player did.
  static constexpr std::chrono::milliseconds latestEffect{250};
  static constexpr std::chrono::milliseconds quitWithin{1000};
  // At the end, a device that has asked for no sound for this long is closed without waiting for
  // its fade to be heard.
  static constexpr std::chrono::milliseconds fadeWithin{250};

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
};

}  // namespace kingfall::sdl
