#pragma once

#include <array>

namespace kingfall {

// Home is the player's side, on the left.
enum class Side { home, enemy };

inline constexpr std::array bothSides{Side::home, Side::enemy};

constexpr Side opposite(Side side) {
  return side == Side::home ? Side::enemy : Side::home;
}

// The direction in x in which the side fires.
constexpr double facing(Side side) {
  return side == Side::home ? 1 : -1;
}

// The rotation of a gun raised, or a lever pulled back, by this many degrees, and the reverse.
constexpr double leaning(Side side, double degrees) {
  return side == Side::home ? 0 - degrees : degrees;
}

template <typename T>
struct PerSide {
  T home;
  T enemy;

  constexpr T& operator[](Side side) { return side == Side::home ? home : enemy; }
  constexpr const T& operator[](Side side) const { return side == Side::home ? home : enemy; }
};

// As the home side sees it.
enum class Outcome { victory, defeat };

template <typename T>
struct PerOutcome {
  T victory;
  T defeat;

  constexpr const T& operator[](Outcome outcome) const {
    return outcome == Outcome::victory ? victory : defeat;
  }
};

}  // namespace kingfall
