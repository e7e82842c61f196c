#pragma once

#include <string>

#include "platform/core/node.h"

namespace kingfall {

// Which image to show, how large and where.
struct Picture {
  std::string path;
  Size size;
  Vec2 at;
  Vec2 anchor{0.5, 0.5};
  Vec2 scale{1, 1};
  double rotation = 0;
  double alpha = 1;
};

class Image : public Shape {
 public:
  // A part of an image file, in fractions of its width and height.
  struct Region {
    Vec2 topLeft{0, 0};
    Vec2 bottomRight{1, 1};

    bool operator==(const Region&) const = default;
  };

  explicit Image(const Picture& picture) : Shape(Kind::image), path(picture.path) {
    size = picture.size;
    position = picture.at;
    anchor = picture.anchor;
    scale = picture.scale;
    rotation = picture.rotation;
    alpha = picture.alpha;
  }

  virtual Region region() const { return {}; }

  std::string path;  // below the assets folder, without a suffix such as "@2x"
};

}  // namespace kingfall
