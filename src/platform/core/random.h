#pragma once

#include <cstdint>
#include <random>

namespace kingfall {

// Whole numbers, both bounds included.
struct Range {
  int low = 0;
  int high = 0;
};

class Random {
 public:
  explicit Random(std::uint32_t seed) : engine_(seed) {}

  // Not a standard distribution, because those give other numbers with every standard library.
  int draw(Range range) {
    return range.low + static_cast<int>(engine_() % (range.high - range.low + 1U));
  }

 private:
  std::mt19937 engine_;
};

}  // namespace kingfall
