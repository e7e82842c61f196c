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
  explicit Writer(SaveFile& file) : file_(file) {}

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

  void awaitIdle() {
    std::unique_lock lock{mutex_};
    changed_.wait(lock, [this] { return !waiting_ && !writing_; });
  }

  // What became of the latest save handed over; empty until it is written, and once told.
  std::optional<SaveOutcome> takeOutcome() {
    const std::lock_guard lock{mutex_};
    return std::exchange(outcome_, std::nullopt);
  }

 private:
  void run(const std::stop_token& stop) {
    std::unique_lock lock{mutex_};
    while (changed_.wait(lock, stop, [this] { return waiting_.has_value(); })) {
      const Fields fields = *std::exchange(waiting_, std::nullopt);
      writing_ = true;
      lock.unlock();
      SaveOutcome outcome = file_.write(fields);
      lock.lock();
      writing_ = false;
      if (!waiting_) outcome_ = std::move(outcome);
      changed_.notify_all();
    }
  }

  SaveFile& file_;
  std::mutex mutex_;
  std::condition_variable_any changed_;
  std::optional<Fields> waiting_;
  bool writing_ = false;
  std::optional<SaveOutcome> outcome_;
  std::jthread thread_{[this](const std::stop_token& stop) { run(stop); }};  // last: it uses all
};

Record::Record(SaveFile file, Writing writing, PlayerNotice notice)
    : file_(std::move(file)), notice_(std::move(notice)), fields_(file_.read()) {
  if (const auto& aside = file_.setAsideOnReading()) {
    damaged_ = SaveTrouble{SaveTrouble::Kind::damaged, aside->why, aside->keptAs.string()};
  }
  if (writing == Writing::onItsOwnThread) writer_ = std::make_unique<Writer>(file_);
}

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
  if (get(field) == value) return;
  fields_.insert_or_assign(std::string{field}, value);
  if (!unsaved_) unsaved_.emplace(Unsaved{});
  unsaved_->sinceLastChange = {};
}

void Record::setIfAbsent(std::string_view field, double value) {
  if (!get(field)) set(field, value);
}

void Record::advance(Time elapsed) {
  if (writer_) {
    if (const auto outcome = writer_->takeOutcome()) onWritten(*outcome);
    writerBusy_ = writer_->busy() ? writerBusy_ + elapsed : Time{};
  }
  sinceSaved_ += elapsed;
  if (unsaved_ && !stopped_) {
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
    if (const auto outcome = writer_->takeOutcome()) onWritten(*outcome);
  }
  if (unsaved_ && !stopped_) save();
}

void Record::save() {
  unsaved_.reset();
  sinceSaved_ = {};
  if (writer_) return writer_->hand(fields_);
  onWritten(file_.write(fields_));
}

void Record::awaitWriter() {
  if (!writer_) return;
  writer_->awaitIdle();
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
