#pragma once

#include <chrono>
#include <thread>

namespace kingfall {

// How long a test waits for what another thread or process does in its own time: far longer than
// that takes on the busiest machine, and yet short enough that a fault fails the test within a
// minute, saying what did not happen, rather than at CTest's timeout with no words. It is only the
// fault's limit, and measures nothing.
inline constexpr std::chrono::seconds patience{45};

// Whether `condition` came to hold within `patience`, as looked at every few milliseconds.
template <typename Condition>
[[nodiscard]] bool eventually(Condition&& condition) {
  const auto giveUp = std::chrono::steady_clock::now() + patience;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= giveUp) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds{5});
  }
  return true;
}

}  // namespace kingfall
