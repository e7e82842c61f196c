#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "platform/folder_lock.h"
#include "platform/folders.h"
#include "platform/picture_list.h"
#include "platform/sdl/message_box.h"
#include "platform/sdl/message_box_program.h"
#include "platform/sdl/mixer.h"
#include "platform/sdl/system_font.h"
#include "platform/sdl/window.h"
#include "platform/standard_streams.h"
#include "shell/config.h"
#include "shell/game.h"
#include "shell/save_trouble.h"

namespace {

void sayOnStandardError(const std::string& text) {
  kingfall::writeLine(STDERR_FILENO, "kingfall: " + text);
}

// Whoever started the game from the desktop's menus sees no console, so a box says it too: what
// ends the game, and what becomes of their progress when it is not being saved. This one waits
// until the box is closed.
void tellThePlayerAndWait(const std::string& text) {
  sayOnStandardError(text);
  kingfall::sdl::showMessageBox("Kingfall", text);
}

// As the game plays: the box is queued over its window, which goes on answering meanwhile (see
// Window::tell). Once a signal has ended the game, nobody may be there to close a box.
void queueForThePlayer(kingfall::sdl::Window& window, const std::string& text) {
  sayOnStandardError(text);
  if (kingfall::sdl::endingSignal() == 0) window.tell("Kingfall", text);
}

int refuse(const std::string& text) {
  tellThePlayerAndWait(text);
  return EXIT_FAILURE;
}

// Two copies on one folder would save over each other's progress, so the later one leaves.
int refuseSecondCopy(const std::filesystem::path& documents) {
  return refuse("Kingfall is already running, and saving in " + documents.string() +
                ". Close it before starting another.");
}

// Nor would it know of a second copy where it cannot lock the folder.
int refuseUnlockedFolder(const std::filesystem::path& documents, const kingfall::FolderLock& lock) {
  return refuse("Kingfall cannot keep a second copy of the game from saving over its progress in " +
                documents.string() + ": " + lock.cannotLock() +
                ". Let the folder be read, or remove what stands at " +
                (documents / ".lock").string() + ", before starting it again.");
}

// Whoever sent the signal, a desktop logging out or a terminal that closed, will not wait for a
// disk that has stalled; nor may the game, though on a quit of the player's own it waits as long as
// the last save takes. Leaving in the midst of a save costs only what it would have written, as a
// kill would: the file that it replaces stays whole.
void leaveSoonAfter(int signal) {
  std::thread{[signal] {
    std::this_thread::sleep_for(std::chrono::seconds{3});
    sayOnStandardError("The game had not ended 3 seconds after SIG" +
                       std::string{sigabbrev_np(signal)} +
                       ", and leaves without waiting further: what it had not yet saved is lost.");
    _exit(128 + signal);
  }}.detach();
}

}  // namespace

int main(int argc, char** argv) try {
  using namespace kingfall;

  if (argc > 1 && argv[1] == sdl::messageBoxMode) return sdl::runMessageBox(argc, argv);
  settleStandardStreams();
  sdl::nameWindowsAfter(desktopEntry);
  // The record's own thread writes here too.
  const Console console = [](const std::string& line) { writeLine(STDOUT_FILENO, line); };
  const auto assets = findAssetsFolder(applicationName);
  requirePictures(assets);
  const auto documents = documentsFolder(applicationName, console);
  std::optional<FolderLock> lock;
  if (documents && lock.emplace(*documents).heldElsewhere()) {
    return refuseSecondCopy(*documents);
  }
  if (lock && !lock->cannotLock().empty()) return refuseUnlockedFolder(*documents, *lock);
  const sdl::SystemFont font;
  sdl::Window window{sdl::Window::Kind::desktop, "Kingfall", {1140, 640}, assets, font, console};
  window.setIcon(assets / windowIcon);
  sdl::Mixer mixer{assets, console};

  Game game{{.device = {"desktop", window.pixels()},
             .documents = documents,
             .documentsLock = lock ? &*lock : nullptr,
             .seed = std::random_device{}(),
             .speaker = mixer,
             .font = font,
             .console = console,
             .notice = [&window](const SaveTrouble& trouble) {
               queueForThePlayer(window, wordsFor(trouble));
             }}};
  game.start();
  window.run(game.runtime());
  const int signal = sdl::endingSignal();
  if (signal != 0) leaveSoonAfter(signal);
  // Having saved, as on any other quit: a hang-up ends the game with the status that it gives
  // before the window too.
  return signal == SIGHUP ? 128 + SIGHUP : EXIT_SUCCESS;
} catch (const kingfall::sdl::NoDisplay& error) {
  sayOnStandardError(error.what());  // and there is nowhere else
  return EXIT_FAILURE;
} catch (const std::exception& error) {
  return refuse(error.what());
}
