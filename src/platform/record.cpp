/*
 * Keeps the numbers in memory and writes them all out once changes settle: a change starts two
 * clocks, advance moves them on, and flush saves when either runs out.
 */
#include "platform/record.h"

#include <utility>

namespace kingfall {

// Reads through file_, as the parameter is moved from by then; file_ must stay declared before
// fields_.
Record::Record(SaveFile file) : file_(std::move(file)), fields_(file_.read()) {}

std::optional<double> Record::get(std::string_view field) const {
  const auto found = fields_.find(field);
  return found == fields_.end() ? std::nullopt : std::optional{found->second};
}

void Record::set(std::string_view field, double value) {
  if (get(field) == value) return;
  fields_.insert_or_assign(std::string{field}, value);
  if (!unsaved_) unsaved_.emplace(Unsaved{});
  unsaved_->sinceLastChange = {};
}

void Record::setIfAbsent(std::string_view field, double value) {
  if (!get(field)) set(field, value);
}

void Record::advance(Time elapsed) {
  if (!unsaved_) return;
  unsaved_->sinceFirstChange += elapsed;
  unsaved_->sinceLastChange += elapsed;
  // With a change every 500 ms the first clock never passes 500, so the second forces the save at
  // 4000.
  if (unsaved_->sinceLastChange >= 1000ms || unsaved_->sinceFirstChange >= 4000ms) flush();
}

void Record::flush() {
  if (!unsaved_) return;
  if (file_.write(fields_)) {
    unsaved_.reset();
  } else {
    unsaved_ = Unsaved{};  // starts the wait for another try
  }
}

}  // namespace kingfall
