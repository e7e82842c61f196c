#pragma once

#include "platform/core/stage.h"

namespace kingfall {

// The splash: five seconds of a picture that fades in.
class LoadMenu : public Scene {
 public:
  explicit LoadMenu(Stage& stage);
};

}  // namespace kingfall
