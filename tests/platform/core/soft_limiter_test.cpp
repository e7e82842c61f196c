

#include "platform/core/soft_limiter.h"

#include <gmock/gmock.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <vector>

namespace kingfall {
namespace {

constexpr int rate = 44100;

// The wave between the samples of one channel, rebuilt far finer and from far more samples than
// the limiter looks at: sixteen points between each two, from 64 samples on each side.
float finePeak(const std::vector<float>& samples, int channels, int channel) {
  const auto at = [&](long frame) {
    const long frames = static_cast<long>(samples.size()) / channels;
    return frame < 0 || frame >= frames ? 0.0 : samples[frame * channels + channel];
  };
  constexpr int side = 64;
  double peak = 0;
  const long frames = static_cast<long>(samples.size()) / channels;
  for (long frame = 0; frame < frames; ++frame) {
    for (int step = 0; step < 16; ++step) {
      const double offset = step / 16.0;
      double value = 0;
      for (long tap = frame - side + 1; tap <= frame + side; ++tap) {
        const double t = frame + offset - tap;
        const double sinc = t == 0 ? 1 : std::sin(std::numbers::pi * t) / (std::numbers::pi * t);
        const double window = 0.5 * (1 + std::cos(std::numbers::pi * t / side));
        value += at(tap) * sinc * window;
      }
      peak = std::max(peak, std::abs(value));
    }
  }
  return static_cast<float>(peak);
}

float finePeak(const std::vector<float>& samples, int channels) {
  float peak = 0;
  for (int channel = 0; channel < channels; ++channel) {
    peak = std::max(peak, finePeak(samples, channels, channel));
  }
  return peak;
}

// Limits in buffers of uneven lengths, as a device may ask for them, and carries out what the
// limiter holds back with silence after.
std::vector<float> limited(std::vector<float> samples, int channels) {
  samples.resize(samples.size() +
                 static_cast<std::size_t>(channels * 2 * SoftLimiter::delayFrames));
  SoftLimiter limiter{rate, channels};
  std::size_t start = 0;
  for (std::size_t length = 7; start < samples.size(); length = length * 3 % 4093 + 1) {
    const std::size_t frames = std::min(length, (samples.size() - start) / channels);
    limiter.limit(std::span{samples}.subspan(start, frames * channels));
    start += frames * channels;
  }
  return samples;
}

std::vector<float> stereo(int frames, const std::function<float(int)>& wave) {
  std::vector<float> samples;
  for (int frame = 0; frame < frames; ++frame) {
    samples.push_back(wave(frame));
    samples.push_back(-0.5F * wave(frame));
  }
  return samples;
}

TEST(SoftLimiter, LeavesWhatStaysUnderTheKneeAsItWasOnlyLater) {
  // An effect at its loudest, its peaks between the samples too under the knee, and then silence
  // that carries out what was held back.
  const auto samples = stereo(3000, [](int frame) {
    return frame < 2000 ? 0.69F * static_cast<float>(std::sin(frame * 0.05)) : 0.0F;
  });
  const auto out = limited(samples, 2);
  const std::size_t delay = std::size_t{2} * SoftLimiter::delayFrames;
  for (std::size_t i = 0; i < out.size(); ++i) {
    ASSERT_EQ(out[i], i < delay || i - delay >= samples.size() ? 0 : samples[i - delay]) << i;
  }
}

TEST(SoftLimiter, HoldsTheWaveBetweenTheSamplesUnderItsCeiling) {
  std::mt19937 random{7};
  std::normal_distribution<float> noise{0, 1};
  const struct {
    const char* what;
    std::function<float(int)> wave;
  } cases[] = {
      // A quarter of the rate at 45 degrees: every sample at 0.71 of a peak that lies between them.
      {"a high tone", [](int frame) { return 1.2F * std::sin(frame * 1.5708F + 0.7854F); }},
      {"a pile of tones",
       [](int frame) {
         return 0.9F * std::sin(frame * 0.031F) + 0.8F * std::sin(frame * 0.5F) +
                0.7F * std::sin(frame * 2.2F);
       }},
      // Mostly under 10 kHz, as an explosion's roar.
      {"loud noise",
       [&, low = 0.0F](int /*frame*/) mutable { return low += 0.5F * (3 * noise(random) - low); }},
      {"a square wave", [](int frame) { return frame / 50 % 2 ? 2.0F : -2.0F; }},
      {"clicks", [](int frame) { return frame % 300 == 0 ? 40.0F : 0.0F; }},
      {"a swell", [](int frame) { return frame * 1e-3F * std::sin(frame * 0.2F); }},
  };
  for (const auto& [what, wave] : cases) {
    const auto out = limited(stereo(6000, wave), 2);
    // A little over, where the gain changes between two samples.
    EXPECT_LT(truePeak(out, 2), SoftLimiter::ceiling * 1.002F) << what;
    // Four points between two samples miss a little of the highest tones' peaks, which the wave
    // rebuilt far finer shows: still 0.3 dB under full scale.
    EXPECT_LT(finePeak(out, 2), 0.966F) << what;
  }
}

TEST(SoftLimiter, BendsALoudPeakTowardsTheCeilingAndComesBackAfter) {
  // A loud burst in quiet music: the burst is turned down, and the music after it comes back to
  // its own level within a fifth of a second.
  const auto samples = stereo(12000, [](int frame) {
    const float music = 0.1F * std::sin(frame * 0.07F);
    return frame >= 2000 && frame < 2500 ? music + 1.5F * std::sin(frame * 0.3F) : music;
  });
  const auto out = limited(samples, 2);
  EXPECT_GT(truePeak(out, 2), 0.85F);
  const std::size_t delay = std::size_t{2} * SoftLimiter::delayFrames;
  const std::size_t back = std::size_t{2} * (2500 + rate / 5) + delay;
  for (std::size_t i = back; i < out.size(); ++i) {
    ASSERT_NEAR(out[i], i - delay < samples.size() ? samples[i - delay] : 0, 1e-4) << i;
  }
  // The gain bends smoothly: more in makes more out, up to the ceiling.
  float last = 0;
  for (int step = 0; step < 500; ++step) {
    const auto peak = static_cast<float>(0.5 * std::pow(1.01, step));
    const float bent = peak * SoftLimiter::gainFor(peak);
    EXPECT_GE(bent, last - 1e-6F) << peak;
    EXPECT_LE(bent, SoftLimiter::ceiling + 1e-6F) << peak;
    last = bent;
  }
}

}  // namespace
}  // namespace kingfall
