#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace kingfall {

// Keeps a mix of many sounds under a ceiling about 1 dB below full scale, between its samples as
// well as at them. A sound server that converts the rate rebuilds the wave between the samples,
// where a mix that only its samples keep under full scale can rise above it. So the peak is found
// four times oversampled, and the whole mix is turned down smoothly just before a loud moment and
// up again soon after it. Before that, each sample over the knee is bent towards the ceiling, which
// keeps a loud moment about as loud to the ear as a mix bent only so was. What stays under the
// knee, as each effect does on its own, passes unchanged, only held back by `delayFrames`.
class SoftLimiter {
 public:
  // The sound build limits every effect to -3 dBFS, so the knee lies just above.
  static constexpr float knee = 0.72F;
  // -1 dBFS.
  static constexpr float ceiling = 0.891F;
  // Frames of each side of a moment that its peak between the samples is found from. Bent samples
  // can hold long runs of the highest tones, whose wave between them fewer frames would misjudge.
  static constexpr int reach = 32;
  // Frames over which the mix is turned down before a peak.
  static constexpr int attackFrames = 32;
  static constexpr int delayFrames = attackFrames + reach - 1;

  SoftLimiter(int rate, int channels);

  // Limits frames of interleaved channels in place, going on from the last call.
  void limit(std::span<float> samples);
  // Forgets what it held back, as for a stream that starts afresh.
  void reset();

  // How much a peak of this size, between or at the samples, is turned down by: more in makes more
  // out, bending towards the ceiling.
  static float gainFor(float peak);

 private:
  float peakAt(int newest) const;

  int channels_;
  float release_;                // the share of the way back to no gain change that each frame goes
  std::vector<float> held_;      // the last frames of each channel, a ring of `ringFrames`
  std::vector<float> gains_;     // what the last frames each need, a ring of `attackFrames` + 1
  float least_ = 1;              // the least of them
  std::vector<float> smoothed_;  // the gains as they return, a ring of `attackFrames`
  double smoothedSum_ = 0;
  float returning_ = 1;
  std::int64_t frame_ = 0;  // frames seen since the start
  // The last frame with a sample that the wave between could lift over the knee: where none of the
  // last 2 `reach` frames has one, the peak need not be found.
  std::int64_t lastLoud_ = 0;
};

// The highest peak of frames of interleaved channels, between or at their samples, four times
// oversampled as the limiter finds it.
float truePeak(std::span<const float> samples, int channels);

}  // namespace kingfall
