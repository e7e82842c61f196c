#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "platform/clock.h"
#include "platform/save_file.h"

namespace kingfall {

// Named numbers that last from run to run. The record saves itself a second after the last change,
// at most four seconds after the first unsaved one, and at the end of its life.
class Record {
 public:
  // Where the disk's work is done: in the call that saves, or on a thread of the record's own, so
  // that a slow disk holds up no frame. That thread may also call the save file's console.
  enum class Writing { inTheCall, onItsOwnThread };

  explicit Record(SaveFile file, Writing writing = Writing::inTheCall);
  Record(const Record&) = delete;
  Record& operator=(const Record&) = delete;
  ~Record();

  // An absent field equals no number.
  std::optional<double> get(std::string_view field) const;
  double valueOf(std::string_view field) const { return get(field).value_or(0); }
  const Fields& fields() const { return fields_; }

  void set(std::string_view field, double value);
  void setIfAbsent(std::string_view field, double value);
  void add(std::string_view field, double amount) { set(field, valueOf(field) + amount); }

  void advance(Time elapsed);
  // Saves now whatever is unsaved, and returns once every save so far has been written or failed.
  void flush();
  // Saves now whatever is unsaved, as the game is left, without waiting: on the record's own
  // thread, a disk that has stalled holds up no frame. Only the end of the record waits for it.
  void saveNow();

 private:
  struct Unsaved {
    Time sinceFirstChange{};
    Time sinceLastChange{};
  };
  class Writer;

  void save();
  // Takes the outcome of every save handed to the writer so far.
  void awaitWriter();
  // A save that failed is tried again a second after it.
  void onWritten(bool written);

  SaveFile file_;
  Fields fields_;
  std::optional<Unsaved> unsaved_;
  Time sinceSaved_{};
  std::unique_ptr<Writer> writer_;  // after the file, which it uses until it ends
};

}  // namespace kingfall
