/*
 * Each timer waits in a queue ordered by due time, then by arming; runDue empties it up to the
 * time that advance has reached.
 */
#include "platform/core/timers.h"

#include <limits>

namespace kingfall {

Subscription Timers::after(Time delay, std::function<void()> action) {
  return repeat(delay, 1, [action = std::move(action)](int) { action(); });
}

Subscription Timers::every(Time period, std::function<void()> action) {
  constexpr int endless = std::numeric_limits<int>::max();
  return repeat(period, endless, [action = std::move(action)](int) { action(); });
}

Subscription Timers::repeat(Time period, int count, std::function<void(int)> action) {
  const auto timer = std::make_shared<Timer>();
  timer->period = period;
  timer->count = count;
  timer->action = std::move(action);
  agenda_.push({now_ + period, nextSerial_++, timer});
  return Subscription{timer};
}

void Timers::runDue() {
  const Time frameTime = now_;
  while (!agenda_.empty() && agenda_.top().due <= frameTime) {
    Appointment appointment = agenda_.top();
    agenda_.pop();
    Timer& timer = *appointment.timer;
    if (timer.cancelled) continue;

    // The clock reads the due time during the action: in a frame at 100, a timer due at 90 that
    // arms another after 5 gets it at 95, in this same loop.
    now_ = appointment.due;
    timer.action(++timer.ticks);
    if (timer.ticks < timer.count) {
      appointment.due += timer.period;
      agenda_.push(std::move(appointment));
    }
  }
  now_ = frameTime;
}

}  // namespace kingfall
