#include "platform/sdl/message_box.h"

#include <SDL.h>

#include <sstream>

namespace kingfall::sdl {
namespace {

// SDL's own box gives each line of the text one line, however long, and would reach off the
// screen with a few paths in it.
constexpr std::size_t longestLine = 90;

std::string wrapped(const std::string& text) {
  std::string lines;
  std::istringstream paragraphs{text};
  for (std::string paragraph; std::getline(paragraphs, paragraph);) {
    if (!lines.empty()) lines += '\n';
    std::size_t column = 0;
    std::istringstream words{paragraph};
    for (std::string word; words >> word;) {
      if (column > 0 && column + 1 + word.size() > longestLine) {
        lines += '\n';
        column = 0;
      } else if (column > 0) {
        lines += ' ';
        ++column;
      }
      lines += word;
      column += word.size();
    }
  }
  return lines;
}

}  // namespace

void showMessageBox(const std::string& title, const std::string& text) {
  // Without a display it fails at once; the caller says the same on the console.
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), wrapped(text).c_str(), nullptr);
}

}  // namespace kingfall::sdl
