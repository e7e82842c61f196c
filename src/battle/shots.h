#pragma once

#include <deque>
#include <functional>
#include <optional>

#include "battle/armament.h"
#include "battle/smoke_trail.h"

namespace kingfall {

// A side's balls, however many: launches them with their flashes and trails, and parks them again.
class Shots {
 public:
  Shots(const Arena& arena, Side side, const Armament& armament,
        const std::function<void(const Impact&)>& onImpact);

  // Every barrel fires after its own delay, whatever happens meanwhile.
  void fire(double force);
  // The balls stop where they are, and vanish in a small blast.
  void park();
  bool parked() const { return !balls_.front().body.active(); }
  // The camera's offset that shows the leading ball.
  Vec2 view() const;
  void onKingStruck(Outcome outcome);

 private:
  struct LoadedBall {
    LoadedBall(const Barrel& from, std::size_t gunIndex, Body& ball)
        : barrel(from), gun(gunIndex), body(ball) {}

    const Barrel& barrel;
    std::size_t gun;
    Body& body;
    std::optional<SmokeTrail> trail;

    Vec2 position() const { return body.shape().position; }
  };

  void prepare(LoadedBall& ball);
  void launch(LoadedBall& ball, Vec2 force);
  void showFlash(const LoadedBall& ball);
  void moveTrails();

  Arena arena_;
  Side side_;
  const Army& army_;
  const Armament& armament_;
  std::deque<LoadedBall> balls_;
};

}  // namespace kingfall
