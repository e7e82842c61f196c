#pragma once

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdl/system_font.h"
#include "platform/sdl/window.h"
#include "playtest/temporary_folder.h"
#include "shell/game.h"

namespace kingfall {

// An image, sprite or text as it stands on the stage. Valid while it stays there.
struct SeenObject {
  const Shape* shape = nullptr;
  Vec2 screen;  // the centre of its box
  double alpha = 1;
  bool visible = true;

  const Image* image() const;
  const Text* text() const;
  Vec2 at() const { return shape->position; }
  Size size() const;  // after scaling, before rotation
  bool touchable() const { return visible && (shape->touchHandler() || shape->tapHandler()); }
};

struct HeardSound {
  std::string path;
  Time sceneTime;
};

// The real game with no window and no sound device, driven frame by frame.
class Playtest : private Speaker {
 public:
  struct Options {
    std::string scene;                // empty for the normal start-up
    std::filesystem::path documents;  // empty for a fresh temporary folder
    std::uint32_t seed = 1;
    Device device{"desktop", {1140, 640}};
    Speaker* speaker = nullptr;  // hears every sound too; with none, the playtest is silent
  };

  explicit Playtest(const Options& options);

  Runtime& runtime() { return game_.runtime(); }
  const Runtime& runtime() const { return game_.runtime(); }
  Stage& stage() const { return runtime().scenes.stage(); }

  // Hidden ones too, from back to front.
  std::vector<SeenObject> objects(const std::function<bool(const SeenObject&)>& wanted = {}) const;
  const Body* bodyOf(const SeenObject& object) const;
  double masterVolume() const { return masterVolume_; }
  bool musicPlaying() const { return musicPlaying_; }

  // What has come since the last call.
  std::vector<HeardSound> takeSounds();
  std::vector<std::string> takeConsole();

  // Opened when first asked for, at the device's pixels.
  sdl::Window& window(sdl::Window::Kind kind = sdl::Window::Kind::offscreen);

 private:
  void load(const std::string& path) override;
  void play(const std::string& path) override;
  void playMusic(const std::string& path, Time fadeIn) override;
  void stopMusic() override;
  void setMasterVolume(double volume) override;
  void reset() override;
  void say(const std::string& line);

  std::filesystem::path assets_;
  Size pixels_;
  std::optional<TemporaryFolder> temporaryDocuments_;
  sdl::SystemFont font_;
  std::vector<HeardSound> sounds_;
  std::mutex consoleMutex_;  // the record writes from a thread of its own
  std::vector<std::string> console_;
  double masterVolume_ = 1;
  bool musicPlaying_ = false;
  std::optional<sdl::Window> window_;
  Speaker* speaker_;
  Game game_;
};

}  // namespace kingfall
