#pragma once

#include <string>

#include "playtest/playtest.h"

namespace kingfall {

// Carries out one line of input and returns its answer, one line of JSON. README.md lists both.
std::string answer(Playtest& playtest, const std::string& line);

}  // namespace kingfall
