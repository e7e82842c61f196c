#pragma once

#include <string>

namespace kingfall {

// The number without separators, and without a fraction unless it has one.
std::string plainNumber(double number);

// Groups the text's leading run of digits in threes: "-1234/5678" becomes "-1,234/5678".
std::string formatThousands(std::string text);
std::string formatThousands(double number);

}  // namespace kingfall
