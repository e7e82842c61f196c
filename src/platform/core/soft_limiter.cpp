#include "platform/core/soft_limiter.h"

#include <cmath>

namespace kingfall {
namespace {

// The sound build limits every effect to -3 dBFS, so the knee lies there.
constexpr float knee = 0.708F;
// About -0.26 dBFS: a 16-bit device takes it as 31,784 at most, short of 32,767.
constexpr float ceiling = 0.97F;

}  // namespace

float softLimited(float sample) {
  const float excess = std::abs(sample) - knee;
  if (!(excess > 0)) return sample;
  constexpr float room = ceiling - knee;
  return std::copysign(knee + room * std::tanh(excess / room), sample);
}

void softLimit(std::span<float> samples) {
  for (float& sample : samples) sample = softLimited(sample);
}

}  // namespace kingfall
