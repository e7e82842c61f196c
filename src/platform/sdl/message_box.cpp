#include "platform/sdl/message_box.h"

#include <SDL.h>

namespace kingfall::sdl {

void showMessageBox(const std::string& title, const std::string& text) {
  // Without a display it fails at once; the caller says the same on the console.
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr);
}

}  // namespace kingfall::sdl
