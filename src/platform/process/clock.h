#pragma once

#include <chrono>
#include <cstdint>

namespace kingfall {

// Game time, counted in thirds of a millisecond so that milliseconds and frames are both exact.
using Time = std::chrono::duration<std::int64_t, std::ratio<1, 3000>>;

constexpr int framesPerSecond = 30;
constexpr Time framePeriod = Time{std::chrono::seconds{1}} / framesPerSecond;

constexpr double inMilliseconds(Time time) {
  return std::chrono::duration<double, std::milli>{time}.count();
}

}  // namespace kingfall
