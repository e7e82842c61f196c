#include <cstdlib>
#include <exception>
#include <iostream>
#include <random>

#include "platform/folders.h"
#include "platform/sdl/mixer.h"
#include "platform/sdl/system_font.h"
#include "platform/sdl/window.h"
#include "shell/config.h"
#include "shell/game.h"

int main() try {
  using namespace kingfall;

  // In one piece, since the record's own thread writes here too.
  const Console console = [](const std::string& line) { std::cout << line + '\n' << std::flush; };
  const auto assets = findAssetsFolder(applicationName);
  const sdl::SystemFont font;
  sdl::Window window{sdl::Window::Kind::desktop, "Kingfall", {1140, 640}, assets, font};
  sdl::Mixer mixer{assets, console};

  Game game{{.device = {"desktop", window.pixels()},
             .documents = documentsFolder(applicationName),
             .seed = std::random_device{}(),
             .speaker = mixer,
             .font = font,
             .console = console}};
  game.start();
  window.run(game.runtime());
  return EXIT_SUCCESS;
} catch (const std::exception& error) {
  std::cerr << "kingfall: " << error.what() << '\n';
  return EXIT_FAILURE;
}
