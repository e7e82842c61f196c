#pragma once

#include <vector>

#include "platform/core/screen.h"

namespace kingfall {

// One for each content size.
inline std::vector<Device> allDevices() {
  return {{"iPad", {2048, 1536}},
          {"iPhone", {1136, 640}},
          {"iPhone", {960, 640}},
          {"desktop", {1140, 640}},
          {"desktop", {1280, 800}}};
}

}  // namespace kingfall
