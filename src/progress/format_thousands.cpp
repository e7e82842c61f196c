/*
 * Turns numbers into text and puts commas between groups of three digits.
 */
#include "progress/format_thousands.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace kingfall {

std::string plainNumber(double number) {
  std::array<char, 32> text{};
  // Fourteen significant digits hide binary rounding, so 0.1 + 0.2 gives 0.3; from 1e14 on, the
  // text takes an exponent.
  char* end = std::to_chars(text.begin(), text.end(), number, std::chars_format::general, 14).ptr;
  return {text.data(), end};
}

std::string formatThousands(std::string text) {
  const std::size_t first = text.starts_with('-') ? 1 : 0;
  // Where digits run to the end of the text, the search gives npos, which min cuts to the size.
  // Commas then go in from the right: 1234567 gets one at index 4, then one at 1.
  std::size_t end = std::min(text.find_first_not_of("0123456789", first), text.size());
  while (end > first + 3) text.insert(end -= 3, 1, ',');
  return text;
}

std::string formatThousands(double number) {
  return formatThousands(plainNumber(number));
}

}  // namespace kingfall
