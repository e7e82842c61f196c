#include "platform/core/soft_limiter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace kingfall {
namespace {

constexpr int taps = 2 * SoftLimiter::reach;
// Holds the frames that a peak is found from and those that wait to go out, a power of two.
constexpr int ringFrames = 256;
static_assert(ringFrames > SoftLimiter::delayFrames && ringFrames >= taps);
// How soon the mix comes back up after a loud moment.
constexpr double releaseSeconds = 0.01;

// The wave between two samples, at a quarter, a half and three quarters of the way, rebuilt from
// the `taps` frames around them: a windowed sinc, each phase summing to one.
using Phases = std::array<std::array<float, taps>, 3>;

Phases makePhases() {
  Phases phases{};
  for (int phase = 0; phase < 3; ++phase) {
    const double offset = (phase + 1) / 4.0;
    double sum = 0;
    std::array<double, taps> weights{};
    for (int tap = 0; tap < taps; ++tap) {
      // From the frame `reach` - 1 before the first of the two to `reach` after it.
      const double t = offset - (tap - (SoftLimiter::reach - 1));
      const double window = 0.5 * (1 + std::cos(std::numbers::pi * t / SoftLimiter::reach));
      weights[tap] = std::sin(std::numbers::pi * t) / (std::numbers::pi * t) * window;
      sum += weights[tap];
    }
    for (int tap = 0; tap < taps; ++tap)
      phases[phase][tap] = static_cast<float>(weights[tap] / sum);
  }
  return phases;
}

const Phases phases = makePhases();

// How far above its samples the wave between them can rise: where every sample around stays under
// the knee by this much, so does the wave, and the peak need not be found.
const float spread = [] {
  float most = 1;
  for (const auto& phase : phases) {
    float sum = 0;
    for (const float weight : phase) sum += std::abs(weight);
    most = std::max(most, sum);
  }
  return most;
}();

// The peak of one channel from the frame before `newest` - `reach` + 1 to the one after, where
// `sampleAt(i)` is the sample `i` frames before `newest`.
template <typename SampleAt>
float peakOfChannel(const SampleAt& sampleAt) {
  float peak = std::abs(sampleAt(SoftLimiter::reach));
  for (const auto& phase : phases) {
    float between = 0;
    for (int tap = 0; tap < taps; ++tap) between += phase[tap] * sampleAt(taps - 1 - tap);
    peak = std::max(peak, std::abs(between));
  }
  return peak;
}

// Bends a sample over the knee towards the ceiling, on its own. A loud sum keeps much of its
// loudness so, which turning the whole mix down does not: but the wave between bent samples can
// rise above them, so the stage after this one still holds the peak found between them.
float bent(float sample) {
  constexpr float knee = SoftLimiter::knee;
  const float excess = std::abs(sample) - knee;
  if (!(excess > 0)) return sample;
  constexpr float room = SoftLimiter::ceiling - knee;
  return std::copysign(knee + room * std::tanh(excess / room), sample);
}

}  // namespace

SoftLimiter::SoftLimiter(int rate, int channels)
    : channels_(std::max(channels, 1)),
      release_(static_cast<float>(1 - std::exp(-1 / (releaseSeconds * std::max(rate, 1))))),
      held_(static_cast<std::size_t>(ringFrames * channels_)),
      gains_(attackFrames + 1),
      smoothed_(attackFrames) {
  reset();
}

void SoftLimiter::reset() {
  std::ranges::fill(held_, 0.0F);
  lastLoud_ = -taps;
  least_ = 1;
  std::ranges::fill(gains_, 1.0F);
  std::ranges::fill(smoothed_, 1.0F);
  smoothedSum_ = attackFrames;
  returning_ = 1;
  frame_ = 0;
}

float SoftLimiter::gainFor(float peak) {
  const float excess = peak - knee;
  if (!(excess > 0)) return 1;
  // The gain changes from frame to frame, and the wave between two frames whose gains differ can
  // rise a little over what either needs: so the gain bends towards a hair under the ceiling.
  constexpr float room = ceiling * 0.996F - knee;
  return (knee + room * std::tanh(excess / room)) / peak;
}

float SoftLimiter::peakAt(int newest) const {
  float peak = 0;
  for (int channel = 0; channel < channels_; ++channel) {
    peak = std::max(
        peak, peakOfChannel([&](int before) {
          const int frame = (newest - before) & (ringFrames - 1);
          return held_[static_cast<std::size_t>(frame) * static_cast<std::size_t>(channels_) +
                       static_cast<std::size_t>(channel)];
        }));
  }
  return peak;
}

// Each sample is bent first, and then each frame's peak, found between the samples, sets the gain
// that it needs. The gain that goes out is the least needed over the next `attackFrames` and the
// one before, averaged over as many: so it comes down in time, smoothly, and returns at the pace of
// the release. Bending each sample alone, as a mix held only at its samples was, would make tones
// higher than four points between two samples can follow, and the wave between them would rise to
// full scale: so that is only the first stage.
void SoftLimiter::limit(std::span<float> samples) {
  const auto width = static_cast<std::size_t>(channels_);
  for (std::size_t start = 0; start + width <= samples.size(); start += width) {
    const auto newest = static_cast<int>(frame_ & (ringFrames - 1));
    float* const in = &held_[static_cast<std::size_t>(newest) * width];
    float loudest = 0;
    for (std::size_t channel = 0; channel < width; ++channel) {
      in[channel] = bent(samples[start + channel]);
      loudest = std::max(loudest, std::abs(in[channel]));
    }
    if (loudest * spread > knee) lastLoud_ = frame_;

    const std::int64_t moment = frame_ - reach;  // whose peak is now known
    const auto slot = [](std::int64_t frame, std::size_t size) {
      return static_cast<std::size_t>(frame) % size;
    };
    if (moment >= 0) {
      const float gain = frame_ - lastLoud_ >= taps ? 1 : gainFor(peakAt(newest));
      float& expiring = gains_[slot(moment, gains_.size())];
      const bool wasLeast = expiring == least_;
      expiring = gain;
      if (gain <= least_) {
        least_ = gain;
      } else if (wasLeast) {
        least_ = *std::ranges::min_element(gains_);
      }
    }
    const float needed = least_;
    returning_ = needed < returning_ ? needed : returning_ + (needed - returning_) * release_;
    if (moment >= 0) {
      float& old = smoothed_[slot(moment, smoothed_.size())];
      smoothedSum_ += returning_ - old;
      old = returning_;
    }
    const auto gain = static_cast<float>(smoothedSum_ / attackFrames);

    const auto out = static_cast<std::size_t>((frame_ - delayFrames) & (ringFrames - 1));
    const float* const delayed = &held_[out * width];
    for (std::size_t channel = 0; channel < width; ++channel) {
      samples[start + channel] = frame_ >= delayFrames ? delayed[channel] * gain : 0.0F;
    }
    ++frame_;
  }
}

float truePeak(std::span<const float> samples, int channels) {
  const auto width = static_cast<std::size_t>(std::max(channels, 1));
  const std::size_t frames = samples.size() / width;
  float peak = 0;
  for (std::size_t channel = 0; channel < width; ++channel) {
    for (std::size_t newest = 0; newest < frames + SoftLimiter::reach; ++newest) {
      peak = std::max(peak, peakOfChannel([&](int before) {
                        const auto frame = static_cast<std::ptrdiff_t>(newest) - before;
                        if (frame < 0 || frame >= static_cast<std::ptrdiff_t>(frames)) return 0.0F;
                        return samples[static_cast<std::size_t>(frame) * width + channel];
                      }));
    }
  }
  return peak;
}

}  // namespace kingfall
