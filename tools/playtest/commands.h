#pragma once

#include <string>

#include "playtest/playtest.h"

namespace kingfall {

// Carries out one line of input and returns its answer, one line of JSON. README.md beside
// this file lists both. A failure of the game itself, such as a missing sound, throws.
std::string answer(Playtest& playtest, const std::string& line);

}  // namespace kingfall
