#pragma once

#include <string>
#include <vector>

#include "platform/core/geometry.h"

namespace kingfall {

struct Device {
  std::string model;
  Size pixels;
};

// A sharper file of each picture that has one, with `factor` times the plain file's pixels each
// way.
struct ImageVariant {
  std::string suffix;
  double factor = 1;

  bool operator==(const ImageVariant&) const = default;
};

struct ScreenConfig {
  Size content;
  std::vector<ImageVariant> variants;  // the sharpest first
};

// Fits the content into a screen, centred, with equal margins.
class Letterbox {
 public:
  Letterbox(Size content, Size pixels)
      : scale_(std::fmin(pixels.width / content.width, pixels.height / content.height)),
        origin_(pixels.centre() - content.centre() * scale_) {}

  double scale() const { return scale_; }
  Vec2 toPixels(Vec2 point) const { return origin_ + point * scale_; }
  Vec2 toContent(Vec2 pixel) const { return (pixel - origin_) * (1 / scale_); }

 private:
  double scale_;
  Vec2 origin_;
};

}  // namespace kingfall
