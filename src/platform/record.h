#pragma once

#include <optional>
#include <string_view>

#include "platform/clock.h"
#include "platform/save_file.h"

namespace kingfall {

// Named numbers that last from run to run. The record saves itself a second after the last change,
// at most four seconds after the first unsaved one, and at the end of its life.
class Record {
 public:
  explicit Record(SaveFile file);
  Record(const Record&) = delete;
  Record& operator=(const Record&) = delete;
  ~Record() { flush(); }

  // An absent field equals no number.
  std::optional<double> get(std::string_view field) const;
  double valueOf(std::string_view field) const { return get(field).value_or(0); }
  const Fields& fields() const { return fields_; }

  void set(std::string_view field, double value);
  void setIfAbsent(std::string_view field, double value);
  void add(std::string_view field, double amount) { set(field, valueOf(field) + amount); }

  void advance(Time elapsed);
  // Saves now whatever is unsaved.
  void flush();

 private:
  struct Unsaved {
    Time sinceFirstChange{};
    Time sinceLastChange{};
  };

  SaveFile file_;
  Fields fields_;
  std::optional<Unsaved> unsaved_;
};

}  // namespace kingfall
