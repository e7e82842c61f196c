#include <cstdlib>
#include <exception>
#include <iostream>
#include <mutex>
#include <optional>
#include <random>

#include "platform/folder_lock.h"
#include "platform/folders.h"
#include "platform/picture_list.h"
#include "platform/sdl/message_box.h"
#include "platform/sdl/mixer.h"
#include "platform/sdl/system_font.h"
#include "platform/sdl/window.h"
#include "platform/standard_streams.h"
#include "shell/config.h"
#include "shell/game.h"

namespace {

// Two copies on one folder would save over each other's progress, so the later one leaves.
int refuseSecondCopy(const std::filesystem::path& documents) {
  const std::string text = "Kingfall is already running, and saving in " + documents.string() +
                           ". Close it before starting another.";
  std::cerr << "kingfall: " << text << std::endl;
  kingfall::sdl::showMessageBox("Kingfall", text);
  return EXIT_FAILURE;
}

}  // namespace

int main() try {
  using namespace kingfall;

  settleStandardStreams();
  // The record's own thread writes here too.
  const Console console = [](const std::string& line) {
    static std::mutex mutex;
    const std::lock_guard lock{mutex};
    std::cout << line << std::endl;
    std::cout.clear();  // a line that could not be written is dropped, and the next one tried
  };
  const auto assets = findAssetsFolder(applicationName);
  requirePictures(assets);
  const auto documents = documentsFolder(applicationName, console);
  std::optional<FolderLock> lock;
  if (documents && lock.emplace(*documents).heldElsewhere()) {
    return refuseSecondCopy(*documents);
  }
  const sdl::SystemFont font;
  sdl::Window window{sdl::Window::Kind::desktop, "Kingfall", {1140, 640}, assets, font, console};
  window.setIcon(assets / windowIcon);
  sdl::Mixer mixer{assets, console};

  Game game{{.device = {"desktop", window.pixels()},
             .documents = documents,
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
