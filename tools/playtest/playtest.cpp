/*
 * Runs the game with the playtest itself as its speaker, so that sounds come back here as calls.
 * Those that play something check the asset, note the path with the scene's time, and pass the
 * call on if a real speaker was given. Console lines are gathered beside them, and callers collect
 * both through the take methods, while objects and bodies are read straight from the current
 * stage.
 */
#include "playtest/playtest.h"

#include <cmath>
#include <utility>

#include "platform/core/assets.h"
#include "shell/config.h"

namespace kingfall {

const Image* SeenObject::image() const {
  return shape->kind() == Node::Kind::image ? static_cast<const Image*>(shape) : nullptr;
}

const Text* SeenObject::text() const {
  return shape->kind() == Node::Kind::text ? static_cast<const Text*>(shape) : nullptr;
}

// A mirrored shape has a negative scale, yet its size stays positive: width 40 at scale -1.5 gives
// 60.
Size SeenObject::size() const {
  return shape->size.scaled(std::abs(shape->scale.x), std::abs(shape->scale.y));
}

// The game is declared last among the members, so the temporary folder, font and console it is
// handed exist before it and outlive it. The folder is made only when no documents path is given.
Playtest::Playtest(const Options& options)
    : assets_(findAssetsFolder(applicationName)),
      pixels_(options.device.pixels),
      speaker_(options.speaker),
      game_({.device = options.device,
             .documents = options.documents.empty() ? temporaryDocuments_.emplace().path()
                                                    : options.documents,
             .seed = options.seed,
             .speaker = *this,
             .font = font_,
             .console = [this](const std::string& line) { say(line); }}) {
  if (options.scene.empty()) {
    game_.start();
  } else {
    game_.startAt(options.scene);
  }
}

std::vector<SeenObject> Playtest::objects(
    const std::function<bool(const SeenObject&)>& wanted) const {
  std::vector<SeenObject> seen;
  stage().root.forEachShape([&](const Shape& shape, const Surroundings& around) {
    SeenObject object{.shape = &shape,
                      .alpha = around.alpha * shape.alpha,
                      .visible = around.visible && shape.visible};
    // Runs before the centre is worked out, so a filter cannot go by screen.
    if (wanted && !wanted(object)) return;
    const auto corners = shape.corners();
    // The midpoint of two opposite corners is the centre at any rotation: (0, 0) and (100, 40)
    // give (50, 20).
    object.screen = around.offset + (corners[0] + corners[2]) * 0.5;
    seen.push_back(object);
  });
  return seen;
}

const Body* Playtest::bodyOf(const SeenObject& object) const {
  for (const auto& body : stage().physics.bodies()) {
    if (&body->shape() == object.shape) return body.get();
  }
  return nullptr;
}

std::vector<HeardSound> Playtest::takeSounds() {
  return std::exchange(sounds_, {});
}

std::vector<std::string> Playtest::takeConsole() {
  const std::lock_guard lock{consoleMutex_};
  // Lines may be added from another thread, so reading and emptying happen under one lock and none
  // is lost in between.
  return std::exchange(console_, {});
}

void Playtest::say(const std::string& line) {
  const std::lock_guard lock{consoleMutex_};
  console_.push_back(line);
}

sdl::Window& Playtest::window(sdl::Window::Kind kind) {
  // The kind counts only on the first call; later calls return the same window whatever they ask
  // for.
  if (!window_) window_.emplace(kind, "Playtest", pixels_, assets_, font_, runtime().console);
  return *window_;
}

void Playtest::load(const std::string& path) {
  requireAsset(assets_, path);
  if (speaker_) speaker_->load(path);
}

void Playtest::play(const std::string& path) {
  requireAsset(assets_, path);
  sounds_.push_back({path, stage().timers.now()});
  if (speaker_) speaker_->play(path);
}

void Playtest::playMusic(const std::string& path, Time fadeIn) {
  requireAsset(assets_, path);
  // Music goes into the same list as other sounds.
  sounds_.push_back({path, stage().timers.now()});
  musicPlaying_ = true;
  if (speaker_) speaker_->playMusic(path, fadeIn);
}

void Playtest::stopMusic() {
  musicPlaying_ = false;
  if (speaker_) speaker_->stopMusic();
}

void Playtest::setMasterVolume(double volume) {
  masterVolume_ = volume;
  if (speaker_) speaker_->setMasterVolume(volume);
}

void Playtest::reset() {
  // Sounds already noted and the master volume are kept.
  musicPlaying_ = false;
  if (speaker_) speaker_->reset();
}

}  // namespace kingfall
