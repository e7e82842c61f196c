#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <queue>
#include <vector>

#include "platform/core/subscription.h"
#include "platform/process/clock.h"

namespace kingfall {

// A scene's clock and its timers. Timers never drift: they run in the order in which they come
// due, several times a frame if need be, and one armed by another counts from that one's due time.
class Timers {
 public:
  Subscription after(Time delay, std::function<void()> action);
  Subscription every(Time period, std::function<void()> action);
  // The action is told which tick this is, from 1 to `count`.
  Subscription repeat(Time period, int count, std::function<void(int tick)> action);

  // The time since the scene's entry.
  Time now() const { return now_; }

  void advance(Time elapsed) { now_ += elapsed; }
  void runDue();

 private:
  struct Timer : Subscription::State {
    Time period{};
    int count = 0;
    int ticks = 0;
    std::function<void(int)> action;
  };

  struct Appointment {
    Time due;
    std::uint64_t serial;
    std::shared_ptr<Timer> timer;

    bool operator>(const Appointment& other) const {
      return due != other.due ? due > other.due : serial > other.serial;
    }
  };

  Time now_{};
  std::uint64_t nextSerial_ = 0;
  std::priority_queue<Appointment, std::vector<Appointment>, std::greater<>> agenda_;
};

}  // namespace kingfall
