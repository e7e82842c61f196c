#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/core/ads.h"
#include "platform/core/director.h"
#include "platform/core/random.h"
#include "platform/core/screen.h"
#include "platform/records/folder_claim.h"
#include "platform/records/folder_lock.h"

namespace kingfall {

// What the runtime needs of the machine. A window supplies the real things, a test its own.
struct Host {
  Device device;
  std::optional<std::filesystem::path> documents;  // none: nothing is saved
  // The documents folder as this process locked it, where it did, which the record is saved in for
  // as long as it stays at that path.
  const FolderLock* documentsLock = nullptr;
  // Where given, in the place of those two: the folder is found and locked there, and the record
  // opened and read on its own thread, so that the game plays meanwhile however long the disk
  // takes.
  FolderClaim* documentsClaim = nullptr;
  std::uint32_t seed = 1;
  Speaker& speaker;
  const Font& font;
  Console console;  // called from the record's own thread too, when a save fails
  // Tells the player, who may see no console, when their progress is not being saved; between
  // frames, and at the runtime's end.
  PlayerNotice notice;
};

// The whole platform but for drawing, on a clock that only frame() advances: the same seed and the
// same touches give the same game.
class Runtime {
 public:
  Runtime(const Host& host, const ScreenConfig& config, const std::string& saveFileName);

  // Queues a touch for the next frame.
  void touch(const Touch& touch) { touches_.push_back(touch); }
  void frame();
  // Plays one frame more where touches wait for one: for as the game ends, so that a touch that
  // came before the end is acted on before the record saves, as a tap sent with a close request.
  void playWaitingTouches();

  const ScreenConfig screen;
  const Console console;
  Record data;
  AdClient ads;
  Random random;
  Director scenes;

 private:
  std::vector<Touch> touches_;
};

}  // namespace kingfall
