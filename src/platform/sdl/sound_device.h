#pragma once

#include <atomic>
#include <chrono>

namespace kingfall::sdl {

// The machine's sound device, which SDL_mixer plays through. Only the mixer's sound thread opens
// and closes it. Tests stand in for it to make it fail, stall or come back.
class SoundDevice {
 public:
  using Clock = std::chrono::steady_clock;

  SoundDevice();
  SoundDevice(const SoundDevice&) = delete;
  SoundDevice& operator=(const SoundDevice&) = delete;
  virtual ~SoundDevice();

  // False when it cannot open, and then SDL's error says why. Opening can take a while, and a
  // sound server that has stopped can hold it up, or the closing, for as long as it is stopped.
  virtual bool open();
  virtual void close();
  // From now on, neither opening nor closing calls SDL again: the call that holds them up returns
  // into nothing more, and what it left open stays open to the end of the process. Any thread may
  // call it, at once, without waiting for the one that opens or closes.
  void abandon() { abandoned_ = true; }

  // SDL's number for the device while it is open, and 0 while it is not, or once SDL has found
  // it gone.
  static unsigned openedId();
  // When SDL last asked the mixer for sound, which it does every few milliseconds while the
  // device plays.
  Clock::time_point lastMixed() const { return Clock::time_point{Clock::duration{lastMixed_}}; }

  // Frames of each buffer that the mixer fills, and about as many wait in a sound server's. Half as
  // many gave a tap's sound sooner, but PipeWire then dropped out on a busy machine even with SDL's
  // sound thread at a real-time priority, and so did 1536 (docs/sound.md).
  static constexpr int bufferFrames = 2048;

 private:
  static void limitMix(void* device, unsigned char* stream, int bytes);
  bool openMixer();

  bool goOn() const { return !abandoned_; }

  std::atomic<bool> abandoned_{false};
  bool tried_ = false;
  bool floating_ = false;  // as the mix is, and then it is limited
  std::atomic<Clock::rep> lastMixed_{0};
};

}  // namespace kingfall::sdl
