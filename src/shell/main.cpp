#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <new>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

#include "platform/core/install_check.h"
#include "platform/process/ending_signals.h"
#include "platform/process/leaving.h"
#include "platform/process/limits.h"
#include "platform/process/standard_streams.h"
#include "platform/records/folder_claim.h"
#include "platform/records/record.h"
#include "platform/sdl/message_box.h"
#include "platform/sdl/mixer.h"
#include "platform/sdl/system_font.h"
#include "platform/sdl/window.h"
#include "shell/config.h"
#include "shell/ending.h"
#include "shell/game.h"
#include "shell/message_box_program.h"
#include "shell/save_trouble.h"

namespace {

void sayOnStandardError(const std::string& text) {
  kingfall::writeLine(STDERR_FILENO, "kingfall: " + text);
}

// Whoever started the game from the desktop's menus sees no console, so a box says it too: what
// ends the game, and what becomes of their progress when it is not being saved. This one waits
// until the box is closed. Two threads may each find a fault that ends the game, as a late check of
// the install and the first frame, which wants the same missing picture, do: the player is told of
// the first alone, and the other thread waits for the game to end by it.
void tellThePlayerAndWait(const std::string& text) {
  static std::atomic_flag told;
  if (told.test_and_set()) {
    for (;;) pause();
  }
  sayOnStandardError(text);
  kingfall::sdl::showMessageBox("Kingfall", text);
}

// As the game plays: the box is queued over its window, which goes on answering meanwhile (see
// Window::tell). Once a signal has ended the game, nobody may be there to close a box.
void queueForThePlayer(kingfall::sdl::Window& window, const std::string& text) {
  sayOnStandardError(text);
  if (kingfall::endingSignal() == 0) window.tell("Kingfall", text);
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

// Where the folder may not be played on: the exit status, having said why.
std::optional<int> refusal(const kingfall::ClaimedFolder& claimed) {
  if (!claimed.documents || !claimed.lock) return std::nullopt;
  if (claimed.lock->heldElsewhere()) return refuseSecondCopy(*claimed.documents);
  if (!claimed.lock->cannotLock().empty()) {
    return refuseUnlockedFolder(*claimed.documents, *claimed.lock);
  }
  return std::nullopt;
}

// What the game says of a fault that keeps it from playing: on standard error alone where there is
// no display, and otherwise in a box as well, which it waits to be closed. The exit status.
int refuseFor(const std::exception_ptr& fault) try {
  std::rethrow_exception(fault);
} catch (const kingfall::sdl::NoDisplay& error) {
  sayOnStandardError(error.what());  // and there is nowhere else
  return EXIT_FAILURE;
} catch (const std::bad_alloc&) {
  return refuse(kingfall::memoryRefused());
} catch (const std::system_error& error) {
  // What a thread that could not be started throws.
  if (error.code() == std::errc::resource_unavailable_try_again) {
    return refuse(kingfall::threadRefused(error.code().message()));
  }
  return refuse(error.what());
} catch (const std::exception& error) {
  return refuse(error.what());
}

// How often a wait for the install looks whether a signal has come.
constexpr std::chrono::milliseconds signalLook{50};
// The assets folder, however long the install takes to show it. Until the window opens, a signal
// ends the game at once: nothing has been played that needs saving, and the thread that waits here
// is never the one that the install holds.
std::filesystem::path awaitTheInstall(kingfall::InstallCheck& check) {
  using namespace kingfall;
  const EndingSignals signals;
  const auto leaveOnASignal = [] {
    if (endingSignal() != 0) leave(endingWith(EXIT_FAILURE));
  };
  std::optional<std::filesystem::path> folder;
  while (!(folder = check.awaitFolder(signalLook))) leaveOnASignal();
  for (auto waited = std::chrono::milliseconds{0}; waited < picturesBeforeTheWindow;
       waited += signalLook) {
    if (check.awaitPictures(signalLook)) return *folder;
    leaveOnASignal();
  }
  check.whenChecked([](const std::exception_ptr& fault) {
    if (fault) leave(endingWith(refuseFor(fault)));
  });
  return *folder;
}

// The folder is claimed beside the start, which a disk that does not answer would otherwise hold
// up: where it is claimed by the time the window would open, as it nearly always is, a copy that
// may not play leaves before showing one; where it is not, the game plays meanwhile, saving
// nothing, and leaves should the claim turn out so.
constexpr std::chrono::milliseconds claimBeforeTheWindow{300};

// What `--help` prints. The manual page tells the rest.
constexpr auto usage =
    "Usage: kingfall [--help | --version]\n"
    "Two castles, two kings, and cannon fire by turns, in a window of the desktop.\n"
    "Progress is kept in $XDG_DATA_HOME/kingfall/, by default ~/.local/share/kingfall/.\n"
    "  --help     print this and leave\n"
    "  --version  print the version and leave\n"
    "See kingfall(6) for how to play, what the game writes and its exit statuses.\n";

// What the game may need to hold open at once, with room to spare. On a virtual display with no
// sound server it holds 17 files at the menu, and 18 with a box over the window while saves fail;
// a desktop's sound server and graphics driver take several more, and a battle opens its sounds
// for a moment. Short of these it would fail somewhere in the midst of a game, or show nothing.
constexpr long openFilesNeeded = 64;

// Two for an argument that the game does not take, as other programs give for a wrong usage.
constexpr int wrongUsage = 2;

// The game takes no argument but these, which answer without a display; nor does it start on one
// that it does not know, since whoever typed it meant something else.
std::optional<int> answerArguments(int argc, char** argv) {
  if (argc == 1) return std::nullopt;
  const std::string_view first = argv[1];
  if (argc == 2 && first == "--help") {
    std::fputs(usage, stdout);
    return std::fflush(stdout) == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
  }
  if (argc == 2 && first == "--version") {
    std::printf("Kingfall %s\n", KINGFALL_VERSION);
    return std::fflush(stdout) == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
  }
  // Either one comes alone.
  const bool known = first == "--help" || first == "--version";
  sayOnStandardError("unexpected argument " + std::string{known ? argv[2] : first} +
                     " (kingfall --help tells the ones it takes)");
  return wrongUsage;
}

}  // namespace

int main(int argc, char** argv) try {
  using namespace kingfall;

  if (argc > 1 && argv[1] == sdl::messageBoxMode) return runMessageBox(argc, argv);
  if (const auto answered = answerArguments(argc, argv)) return *answered;
  raiseOpenFilesLimit();
  settleStandardStreams();
  if (const auto tooFew = tooFewOpenFiles(openFilesNeeded)) return refuse(*tooFew);
  sdl::nameWindowsAfter(desktopEntry);
  // The record's own thread writes here too.
  const Console console = [](const std::string& line) { writeLine(STDOUT_FILENO, line); };
  InstallCheck check{applicationName};
  const auto assets = awaitTheInstall(check);
  FolderClaim claim{applicationName, console};
  if (const ClaimedFolder* claimed = claim.await(claimBeforeTheWindow)) {
    if (const auto status = refusal(*claimed)) return *status;
  } else {
    claim.whenClaimed([](const ClaimedFolder& late) {
      if (const auto status = refusal(late)) leave(endingWith(*status));
    });
  }
  const sdl::SystemFont font;
  int signal = 0;
  boundEachEndingSignal();
  {
    sdl::Window window{sdl::Window::Kind::desktop, "Kingfall", {1140, 640}, assets, font, console};
    window.whenTheDisplayIsLost(leaveWithoutADisplay);
    window.setIcon(assets / windowIcon);
    sdl::Mixer mixer{assets, console};
    // Made before the game, so that it lasts through the last save that the game makes as it ends.
    std::optional<LastSave> lastSave;

    Game game{{.device = {"desktop", window.pixels()},
               .documentsClaim = &claim,
               .seed = std::random_device{}(),
               .speaker = mixer,
               .font = font,
               .console = console,
               .notice = [&window, &lastSave](const SaveTrouble& trouble) {
                 if (lastSave) lastSave->callOff();
                 queueForThePlayer(window, wordsFor(trouble));
               }}};
    const Playing playing{window, game.runtime().data};
    game.start();
    window.run(game.runtime());
    signal = endingSignal();
    if (signal != 0) {
      leaveSoonAfter(signal);
    } else {
      lastSave.emplace();
    }
  }
  // Having saved, as on any other quit.
  if (signal != 0) leave({.signal = signal});
  return EXIT_SUCCESS;
} catch (...) {
  return refuseFor(std::current_exception());
}
