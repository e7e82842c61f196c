#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process/clock.h"
#include "platform/records/save_file.h"

namespace kingfall {

// What the player must know of their progress, whether or not they see the console, for the game
// to put in its own words.
struct SaveTrouble {
  enum class Kind {
    stopped,  // a save was refused, and so will every save after it be
    failing,  // saves have failed so many times running that it is no passing trouble
    stalled,  // a save has waited so long for the disk that it may never be written
    lost,     // at the record's end: what was played since the last save
    damaged,  // as it starts: the record made no sense, and is kept aside; all starts afresh
  };
  Kind kind;
  std::string why;  // what stood in the way, and where; empty for a stall, which nothing explains
  std::string keptAs{};  // for a damaged record: the whole path that it is kept under

  bool operator==(const SaveTrouble&) const = default;
};

// Tells the player of trouble with their progress. It may wait for them to have read it.
using PlayerNotice = std::function<void(const SaveTrouble& trouble)>;

// Named numbers that last from run to run. The record saves itself a second after the last change,
// at most four seconds after the first unsaved one, and at the end of its life. A save that fails
// is tried again a second after it; one that is refused is the last.
//
// The player is told, as the record first advances, of a record that made no sense and was set
// aside, so that it starts afresh. And as it advances, when saving has stopped, when it has failed
// so many times running that it is no passing trouble, and when a save on the record's own thread
// has waited for the disk for long: of each of these once, whatever was told before. And again at
// the record's end, if what was played is then lost. The notice is given on the thread that
// advances and ends the record, and never while its own thread has to wait.
class Record {
 public:
  // Where the disk's work is done: in the call that saves, or on a thread of the record's own, so
  // that a slow disk holds up no frame. That thread may also call the save file's console.
  enum class Writing { inTheCall, onItsOwnThread };

  // How many failures running it takes before the player is told: the first try and two more.
  static constexpr int failuresTold = 3;
  // How long a save may wait for the disk before the player is told, as the record advances.
  static constexpr Time stallTold = std::chrono::seconds{10};

  explicit Record(SaveFile file, Writing writing = Writing::inTheCall, PlayerNotice notice = {});
  // Opens the file and reads it on the record's own thread, where it writes too, so that a disk
  // that does not answer holds up neither the start nor a frame. Until what was read comes in, the
  // fields are as for no file, and nothing is saved; once it has, the changes made meanwhile are
  // made again over it, in their order, so that what the player did then is kept as they did it.
  Record(std::function<SaveFile()> open, PlayerNotice notice);
  Record(const Record&) = delete;
  Record& operator=(const Record&) = delete;
  ~Record();

  // An absent field equals no number.
  std::optional<double> get(std::string_view field) const;
  double valueOf(std::string_view field) const { return get(field).value_or(0); }
  const Fields& fields() const { return fields_; }

  void set(std::string_view field, double value);
  void setIfAbsent(std::string_view field, double value);
  void add(std::string_view field, double amount);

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
  // One change to a field, as it is made again over what was read late.
  struct Change {
    enum class Kind { set, setIfAbsent, add } kind;
    std::string field;
    double value;
  };

  // Whether it changed the field.
  static bool apply(Fields& fields, const Change& change);
  void make(Change change);
  // Takes what the record's own thread read, once it has.
  void takeRead();
  void save();
  // Takes the outcome of every save handed to the writer so far.
  void awaitWriter();
  void onWritten(const SaveOutcome& outcome);
  void tellOfTrouble();
  void tell(SaveTrouble::Kind kind, const std::string& why);

  std::optional<SaveFile> file_;  // on the record's own thread, once it opened it there
  PlayerNotice notice_;
  Fields fields_;
  bool unread_ = false;          // until what the record's own thread read has come in
  std::vector<Change> changes_;  // made meanwhile
  std::optional<Unsaved> unsaved_;
  Time sinceSaved_{};
  int failures_ = 0;                    // running, up to the latest save
  std::optional<SaveOutcome> trouble_;  // the latest save's, where it failed or was refused
  bool stopped_ = false;                // once a save was refused
  Time writerBusy_{};                   // since the writer last had nothing to do
  std::array<bool, 3> told_{};          // of each kind of trouble but the loss, as it advanced
  std::optional<SaveTrouble> damaged_;  // still to be told
  std::unique_ptr<Writer> writer_;      // after the file, which it uses until it ends
};

}  // namespace kingfall
