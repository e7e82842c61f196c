#include "platform/records/record.h"

#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>
#include <utility>

namespace kingfall {

using namespace std::chrono_literals;

// Writes what it is handed, one save at a time. A save handed over while another is being written
// takes the place of any that still waits, since it holds the newer fields; for the same reason
// only the outcome of the latest save handed over is told.
class Record::Writer {
 public:
  // What the writer read as it started, where it opened the file itself.
  struct Read {
    Fields fields;
    std::optional<SaveFile::SetAside> setAside;
  };

  // Writes into `file`; or, given `open`, first opens it there and reads it.
  explicit Writer(std::optional<SaveFile>& file, std::function<SaveFile()> open = {})
      : file_(file), open_(std::move(open)), reading_(static_cast<bool>(open_)) {}

  void hand(Fields fields) {
    {
      const std::lock_guard lock{mutex_};
      waiting_ = std::move(fields);
      outcome_.reset();
    }
    changed_.notify_all();
  }

  // Whether a save is being written, or waits to be.
  bool busy() {
    const std::lock_guard lock{mutex_};
    return waiting_ || writing_;
  }

  // Until the file is read, and every save handed over is written or failed.
  void awaitIdle() {
    std::unique_lock lock{mutex_};
    changed_.wait(lock, [this] { return !reading_ && !waiting_ && !writing_; });
  }

  // What became of the latest save handed over; empty until it is written, and once told.
  std::optional<SaveOutcome> takeOutcome() {
    const std::lock_guard lock{mutex_};
    return std::exchange(outcome_, std::nullopt);
  }

  // What was read as the writer started; empty until it is, and once taken.
  std::optional<Read> takeRead() {
    const std::lock_guard lock{mutex_};
    return std::exchange(read_, std::nullopt);
  }

 private:
  void run(const std::stop_token& stop) {
    if (open_) {
      file_.emplace(open_());
      Read read{file_->read(), file_->setAsideOnReading()};
      {
        const std::lock_guard lock{mutex_};
        read_ = std::move(read);
        reading_ = false;
      }
      changed_.notify_all();
    }
    std::unique_lock lock{mutex_};
    while (changed_.wait(lock, stop, [this] { return waiting_.has_value(); })) {
      const Fields fields = *std::exchange(waiting_, std::nullopt);
      writing_ = true;
      lock.unlock();
      SaveOutcome outcome = file_->write(fields);
      lock.lock();
      writing_ = false;
      if (!waiting_) outcome_ = std::move(outcome);
      changed_.notify_all();
    }
  }

  std::optional<SaveFile>& file_;
  std::function<SaveFile()> open_;
  std::mutex mutex_;
  std::condition_variable_any changed_;
  bool reading_;
  std::optional<Read> read_;
  std::optional<Fields> waiting_;
  bool writing_ = false;
  std::optional<SaveOutcome> outcome_;
  std::jthread thread_{[this](const std::stop_token& stop) { run(stop); }};  // last: it uses all
};

Record::Record(SaveFile file, Writing writing, PlayerNotice notice)
    : file_(std::move(file)), notice_(std::move(notice)), fields_(file_->read()) {
  if (const auto& aside = file_->setAsideOnReading()) {
    damaged_ = SaveTrouble{SaveTrouble::Kind::damaged, aside->why, aside->keptAs.string()};
  }
  if (writing == Writing::onItsOwnThread) writer_ = std::make_unique<Writer>(file_);
}

Record::Record(std::function<SaveFile()> open, PlayerNotice notice)
    : notice_(std::move(notice)),
      unread_(true),
      writer_(std::make_unique<Writer>(file_, std::move(open))) {}

Record::~Record() {
  flush();
  if (unsaved_ && trouble_ && notice_) {
    notice_({SaveTrouble::Kind::lost, trouble_->why});
  }
}

std::optional<double> Record::get(std::string_view field) const {
  const auto found = fields_.find(field);
  return found == fields_.end() ? std::nullopt : std::optional{found->second};
}

void Record::set(std::string_view field, double value) {
  make({Change::Kind::set, std::string{field}, value});
}

void Record::setIfAbsent(std::string_view field, double value) {
  if (!get(field)) make({Change::Kind::setIfAbsent, std::string{field}, value});
}

void Record::add(std::string_view field, double amount) {
  make({Change::Kind::add, std::string{field}, amount});
}

bool Record::apply(Fields& fields, const Change& change) {
  const auto found = fields.find(change.field);
  const std::optional<double> was =
      found == fields.end() ? std::nullopt : std::optional{found->second};
  if (change.kind == Change::Kind::setIfAbsent && was) return false;
  const double value =
      change.kind == Change::Kind::add ? was.value_or(0) + change.value : change.value;
  if (was == value) return false;
  fields.insert_or_assign(change.field, value);
  return true;
}

void Record::make(Change change) {
  // Each is made again over what is read, even one that changed nothing here, since it may there.
  if (!apply(fields_, change) && !unread_) return;
  if (unread_) changes_.push_back(std::move(change));
  if (!unsaved_) unsaved_.emplace(Unsaved{});
  unsaved_->sinceLastChange = {};
}

void Record::takeRead() {
  if (!unread_) return;
  auto read = writer_->takeRead();
  if (!read) return;
  for (const Change& change : changes_) apply(read->fields, change);
  fields_ = std::move(read->fields);
  unread_ = false;
  changes_.clear();
  if (read->setAside) {
    damaged_ = SaveTrouble{SaveTrouble::Kind::damaged, read->setAside->why,
                           read->setAside->keptAs.string()};
  }
}

void Record::advance(Time elapsed) {
  if (writer_) {
    takeRead();
    if (const auto outcome = writer_->takeOutcome()) onWritten(*outcome);
    // A save that waits for the file to be read waits for the disk all the same.
    const bool busy = writer_->busy() || (unread_ && unsaved_);
    writerBusy_ = busy ? writerBusy_ + elapsed : Time{};
  }
  sinceSaved_ += elapsed;
  if (unsaved_ && !stopped_ && !unread_) {
    unsaved_->sinceFirstChange += elapsed;
    unsaved_->sinceLastChange += elapsed;
    if (unsaved_->sinceLastChange >= 1000ms || unsaved_->sinceFirstChange >= 4000ms) save();
  }
  tellOfTrouble();
}

void Record::flush() {
  awaitWriter();  // a save that failed meanwhile is tried again here
  if (unsaved_ && !stopped_) save();
  awaitWriter();
}

void Record::saveNow() {
  if (writer_) {
    takeRead();
    if (const auto outcome = writer_->takeOutcome()) onWritten(*outcome);
  }
  // Fields not yet read in would save over the player's progress; the end of the record waits.
  if (unsaved_ && !stopped_ && !unread_) save();
}

void Record::save() {
  unsaved_.reset();
  sinceSaved_ = {};
  if (writer_) return writer_->hand(fields_);
  onWritten(file_->write(fields_));
}

void Record::awaitWriter() {
  if (!writer_) return;
  writer_->awaitIdle();
  takeRead();
  if (const auto outcome = writer_->takeOutcome()) onWritten(*outcome);
}

// The fields are unsaved again as from the failed save, however late the failure is known, so that
// the next try comes when it would had the save been written in the call.
void Record::onWritten(const SaveOutcome& outcome) {
  if (outcome.kind == SaveOutcome::Kind::written) {
    failures_ = 0;
    trouble_.reset();
    return;
  }
  ++failures_;
  trouble_ = outcome;
  stopped_ = outcome.kind == SaveOutcome::Kind::refused;
  if (!unsaved_) unsaved_ = Unsaved{.sinceLastChange = sinceSaved_};
  unsaved_->sinceFirstChange = sinceSaved_;
}

// Between frames, since the notice may wait for the player. A failure that the next try or two
// mends, as when a disk was full for a moment, is no news to them.
void Record::tellOfTrouble() {
  if (!notice_) return;
  if (damaged_) notice_(*std::exchange(damaged_, std::nullopt));
  if (trouble_ && stopped_) {
    tell(SaveTrouble::Kind::stopped, trouble_->why);
  } else if (trouble_ && failures_ >= failuresTold) {
    tell(SaveTrouble::Kind::failing, trouble_->why);
  }
  if (writerBusy_ >= stallTold) tell(SaveTrouble::Kind::stalled, "");
}

void Record::tell(SaveTrouble::Kind kind, const std::string& why) {
  bool& told = told_.at(static_cast<std::size_t>(kind));
  if (std::exchange(told, true)) return;
  notice_({kind, why});
}

}  // namespace kingfall
