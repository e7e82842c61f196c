#pragma once

#include <atomic>
#include <chrono>
#include <optional>

#include "platform/core/soft_limiter.h"

namespace kingfall::sdl {

// On SDL's sound thread, as it first mixes: where the thread has neither a real-time priority nor a
// high one, it asks for a high one.
void raiseWhereRefused();

// The machine's sound device, which SDL_mixer plays through. Only the mixer's sound thread opens
// and closes it. Tests stand in for it to make it fail, stall or come back.
class SoundDevice {
 public:
  using Clock = std::chrono::steady_clock;

  SoundDevice();
  SoundDevice(const SoundDevice&) = delete;
  SoundDevice& operator=(const SoundDevice&) = delete;
  virtual ~SoundDevice();

  // Sets SDL's hints for the sound. Call it once, on the game's thread, before the sound thread
  // starts: SDL keeps its hints in a list without a lock.
  static void setHints();

  // False when it cannot open, and then SDL's error says why. Opening can take a while. A sound
  // server that has stopped can hold up the opening or the closing for as long as it is stopped.
  virtual bool open();
  virtual void close();
  // From now on, neither opening nor closing calls SDL again. The call that is held up returns
  // into nothing more, and what it opened stays open to the end of the process. Any thread may
  // call it, at once, without waiting for the one that opens or closes.
  void abandon() { abandoned_ = true; }

  // Fades the whole mix out over the end of the next buffer, and keeps it silent after. True once
  // that buffer is mixed; false if the device asks for none within `within`.
  bool fadeOut(std::chrono::milliseconds within);
  // Lets the mix sound again: it fades in over the start of the next buffer, or comes in at once.
  // Call it with the device locked, as with the sounds that start with it.
  enum class Return { fading, atOnce };
  void soundAgain(Return how);

  // SDL's number for the device while it is open. It is 0 while it is not, or once SDL has found
  // it gone.
  static unsigned openedId();
  // When SDL last asked the mixer for sound. It asks every few milliseconds while the device plays.
  Clock::time_point lastMixed() const { return Clock::time_point{Clock::duration{lastMixed_}}; }

  // Frames of each buffer that the mixer fills, and about as many wait in a sound server's. Half as
  // many gave a tap's sound sooner, but PipeWire then dropped out on a busy machine even with SDL's
  // sound thread at a real-time priority, and so did 1536 (docs/sound.md).
  static constexpr int bufferFrames = 2048;
  // How long a fade takes, out or in.
  static constexpr double fadeSeconds = 0.015;

 private:
  static void limitMix(void* device, unsigned char* stream, int bytes);
  bool openMixer();
  void fade(float* samples, int frames);

  bool goOn() const { return !abandoned_; }

  enum class Fade { none, out, silent, in };

  std::atomic<bool> abandoned_{false};
  bool tried_ = false;
  std::optional<SoftLimiter> limiter_;  // where the mix is in floating point
  int rate_ = 0;
  int channels_ = 0;
  bool raised_ = false;  // whether SDL's sound thread has been looked at for its priority
  std::atomic<Fade> fade_{Fade::none};
  std::atomic<Clock::rep> lastMixed_{0};
};

}  // namespace kingfall::sdl
