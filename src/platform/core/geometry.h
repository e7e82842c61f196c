#pragma once

#include <cmath>
#include <numbers>

namespace kingfall {

// Lengths are content units, x to the right and y downward. Angles are degrees, clockwise.
struct Vec2 {
  double x = 0;
  double y = 0;

  bool operator==(const Vec2&) const = default;
};

constexpr Vec2 operator+(Vec2 a, Vec2 b) {
  return {a.x + b.x, a.y + b.y};
}
constexpr Vec2 operator-(Vec2 a, Vec2 b) {
  return {a.x - b.x, a.y - b.y};
}
constexpr Vec2 operator*(Vec2 v, double factor) {
  return {v.x * factor, v.y * factor};
}
constexpr Vec2& operator+=(Vec2& a, Vec2 b) {
  return a = a + b;
}

struct Size {
  double width = 0;
  double height = 0;

  // The point at the given fractions of the width and the height.
  constexpr Vec2 point(double x, double y) const { return {width * x, height * y}; }
  constexpr Vec2 centre() const { return point(0.5, 0.5); }
  constexpr Size scaled(double x, double y) const { return {width * x, height * y}; }

  bool operator==(const Size&) const = default;
};

constexpr double radiansPerDegree = std::numbers::pi / 180;

inline double length(Vec2 v) {
  return std::hypot(v.x, v.y);
}

// From -180 to 180; straight up is -90.
inline double angleOf(Vec2 v) {
  return std::atan2(v.y, v.x) / radiansPerDegree;
}

inline Vec2 rotated(Vec2 v, double angle) {
  if (angle == 0) return v;
  const double cos = std::cos(angle * radiansPerDegree);
  const double sin = std::sin(angle * radiansPerDegree);
  return {v.x * cos - v.y * sin, v.x * sin + v.y * cos};
}

}  // namespace kingfall
