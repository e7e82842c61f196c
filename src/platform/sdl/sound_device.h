#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>

#include "platform/core/soft_limiter.h"

namespace kingfall::sdl {

// What is heard of the mix. SDL_mixer mixes on in each of them; this is what the device makes of
// it.
enum class Output {
  playing,   // all of it
  stopping,  // fading out to the end of the next buffer, where what stops is halted
  fadingIn,  // fading in over the start of the next buffer
  muted,     // nothing: the mix goes on unheard
};

// The machine's sound device, which SDL_mixer plays through. Only the mixer's sound thread opens
// and closes it. Tests stand in for it to make it fail, stall or come back.
//
// It holds the output's state, which only `setOutput` changes, with the device locked: the
// mixer's sound thread changes it as it hands SDL_mixer what the game asked for, and SDL's sound
// thread as it mixes.
class SoundDevice {
 public:
  using Clock = std::chrono::steady_clock;
  // Called with the device locked, at the end of a buffer that faded out. It halts what stops and
  // starts what waits, and returns what is heard from the next buffer on.
  using FadeEnd = std::function<Output(Output)>;

  SoundDevice();
  SoundDevice(const SoundDevice&) = delete;
  SoundDevice& operator=(const SoundDevice&) = delete;
  virtual ~SoundDevice();

  // Sets SDL's hints for the sound. Call it once, on the game's thread, before the sound thread
  // starts: SDL keeps its hints in a list without a lock.
  static void setHints();

  // False when it cannot open, and then SDL's error says why. Opening can take a while. A sound
  // server that has stopped can hold up the opening or the closing for as long as it is stopped.
  // An open device plays.
  virtual bool open();
  virtual void close();
  // Makes the device call SDL no more: an opening or closing that a stopped sound server holds up
  // returns without another call, and leaves what it opened open to the end of the process. The
  // mixer calls it at the end when it stops waiting for such a call, and it never waits itself.
  void abandon() { abandoned_ = true; }

  // Call it before the first opening.
  void onFadeEnd(FadeEnd fadeEnd) { fadeEnd_ = std::move(fadeEnd); }
  // The one change of the output's state, with the device locked.
  void setOutput(Output next);
  // Any thread may look, without the lock.
  Output output() const { return output_; }
  // Frames mixed since the output last became muted.
  long silentFrames() const { return silentFrames_; }

  // SDL's number for the device while it is open. It is 0 while it is not, or once SDL has found
  // it gone.
  static unsigned openedId();
  // When SDL last asked the mixer for sound. It asks every few milliseconds while the device plays,
  // and never while its sound server is held up.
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
  // Fades or silences a buffer as the output's state has it, and moves the state on.
  void fadeBuffer(float* samples, int frames);

  bool goOn() const { return !abandoned_; }

  std::atomic<bool> abandoned_{false};
  bool tried_ = false;
  std::optional<SoftLimiter> limiter_;  // where the mix is in floating point
  int rate_ = 0;
  int channels_ = 0;
  bool raised_ = false;  // whether SDL's sound thread has been looked at for its priority
  FadeEnd fadeEnd_;
  std::atomic<Output> output_{Output::playing};
  std::atomic<long> silentFrames_{0};
  std::atomic<Clock::rep> lastMixed_{0};
};

}  // namespace kingfall::sdl
