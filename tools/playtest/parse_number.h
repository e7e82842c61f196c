#pragma once

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

namespace kingfall {

// Nothing unless the whole text is one finite number that fits the type.
template <typename Number>
std::optional<Number> parseNumber(std::string_view text) {
  Number value{};
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  if (result.ec != std::errc{} || result.ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace kingfall
