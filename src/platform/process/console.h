#pragma once

#include <functional>
#include <string>

namespace kingfall {

// Takes one line of diagnosis. Players never see these.
using Console = std::function<void(const std::string& line)>;

}  // namespace kingfall
