#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/core/stage.h"

namespace kingfall {

// Knows the scenes by name, runs the present one frame by frame, and fades from one to the next.
class Director {
 public:
  using Factory = std::function<std::unique_ptr<Scene>(Stage&)>;

  explicit Director(const Services& services) : services_(services) {}

  void add(const std::string& name, Factory factory) { factories_[name] = std::move(factory); }
  bool knows(const std::string& name) const { return factories_.contains(name); }

  // Enters the first scene, with no effect.
  void start(const std::string& name) { enter(name); }
  // Fades out, enters the scene halfway through, and fades in. The first request wins.
  void goTo(const std::string& name, Time fade = std::chrono::milliseconds{500});

  void frame(std::span<const Touch> touches);

  const std::string& current() const { return current_; }
  const std::string& previous() const { return previous_; }
  Stage& stage() const { return *stage_; }
  // Counts the entries, so that a renderer can tell when the scene is a new one.
  int visit() const { return visit_; }
  bool fading() const { return fade_.has_value(); }
  // From 0, all black, to 1.
  double brightness() const;

 private:
  struct Fade {
    std::string target;
    Time duration;
    Time elapsed{};
    bool entered = false;
  };

  void enter(const std::string& name);

  Services services_;
  std::map<std::string, Factory> factories_;
  std::string current_;
  std::string previous_;
  int visit_ = 0;
  std::optional<Fade> fade_;
  std::unique_ptr<Stage> stage_;
  std::unique_ptr<Scene> scene_;
};

}  // namespace kingfall
