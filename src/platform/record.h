#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/save_file.h"

namespace kingfall {

// Tells the player something that they must know, whether or not they see the console; it may wait
// for them to have read it.
using PlayerNotice = std::function<void(const std::string& text)>;

// Named numbers that last from run to run. The record saves itself a second after the last change,
// at most four seconds after the first unsaved one, and at the end of its life. A save that fails
// is tried again a second after it; one that is refused is the last.
//
// The player is told once, as the record advances, when saving has stopped, or has failed so many
// times running that it is no passing trouble; and again at the record's end, if what was played
// is then lost. The notice is given on the thread that advances and ends the record, and never
// while its own thread has to wait.
class Record {
 public:
  // Where the disk's work is done: in the call that saves, or on a thread of the record's own, so
  // that a slow disk holds up no frame. That thread may also call the save file's console.
  enum class Writing { inTheCall, onItsOwnThread };

  // How many failures running it takes before the player is told: the first try and two more.
  static constexpr int failuresTold = 3;

  explicit Record(SaveFile file, Writing writing = Writing::inTheCall, PlayerNotice notice = {});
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
  void onWritten(const SaveOutcome& outcome);
  void tellOfTrouble();

  SaveFile file_;
  PlayerNotice notice_;
  Fields fields_;
  std::optional<Unsaved> unsaved_;
  Time sinceSaved_{};
  int failures_ = 0;                    // running, up to the latest save
  std::optional<SaveOutcome> trouble_;  // the latest save's, where it failed or was refused
  bool stopped_ = false;                // once a save was refused
  bool told_ = false;                   // of the trouble as the record advanced
  std::unique_ptr<Writer> writer_;      // after the file, which it uses until it ends
};

}  // namespace kingfall
