#pragma once

#include <span>

namespace kingfall {

// Keeps a mix of many sounds below full scale, where the device would clip them. What stays under
// the knee, as each effect does on its own, passes unchanged; what rises above it bends smoothly
// towards a ceiling that it never reaches.
float softLimited(float sample);
void softLimit(std::span<float> samples);

}  // namespace kingfall
