#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "platform/core/node.h"

namespace kingfall {

struct Colour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};

constexpr Colour black{0, 0, 0};
constexpr Colour white{255, 255, 255};

// Text set on a picture needs an edge to read as well as the lettering drawn in the pictures.
enum class Outline {
  none,
  soft,  // a rim in a tone that stands off the colour and a faint shadow, round the same letters
};

// The system's bold font, as far as layout needs it.
class Font {
 public:
  virtual ~Font() = default;
  virtual Size measure(const std::string& text, double fontSize) const = 0;
};

// One line of text. Its box follows its content.
class Text : public Shape {
 public:
  Text(const Font& font, std::string content, double fontSize, Colour fill)
      : Shape(Kind::text), colour(fill), font_(font) {
    set(std::move(content), fontSize);
  }

  void set(std::string content, double fontSize) {
    content_ = std::move(content);
    fontSize_ = fontSize;
    size = font_.measure(content_, fontSize_);
  }

  const std::string& content() const { return content_; }
  double fontSize() const { return fontSize_; }

  Colour colour;
  Outline outline = Outline::none;

 private:
  const Font& font_;
  std::string content_;
  double fontSize_ = 0;
};

}  // namespace kingfall
