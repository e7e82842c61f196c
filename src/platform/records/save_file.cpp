#include "platform/records/save_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <string_view>
#include <system_error>
#include <utility>

namespace kingfall {

namespace {

namespace fs = std::filesystem;

// A real save is a few kilobytes; anything far larger is no save of ours, and reading it would
// only hold up the start.
constexpr off_t largestSave = 1 << 20;

// The system's words for what went wrong, but for a loop of links, which it calls too many levels
// of them.
class PlainWords : public std::error_category {
 public:
  const char* name() const noexcept override { return "save"; }
  std::string message(int error) const override {
    return error == ELOOP ? "a loop of links stands in the way" : std::strerror(error);
  }
};

[[noreturn]] void fail(const std::string& what, int error = errno) {
  static const PlainWords words;
  throw std::system_error{error, words, what};
}

bool isDenial(int error) {
  return error == EACCES || error == EPERM;
}

}  // namespace

// A file in the folder that the record is saved in, named within that folder as it is held open;
// or, where none is, by its whole path. The whole path is what the player is told of.
struct SaveFile::Place {
  Place(int folder, fs::path path)
      : folder(folder),
        path(std::move(path)),
        name(folder == AT_FDCWD ? this->path : this->path.filename()) {}
  Place beside(const std::string& suffix) const { return {folder, path.string() + suffix}; }

  int folder;
  fs::path path;
  fs::path name;
};

namespace {

using Place = SaveFile::Place;

// Links count as they are, even where they lead nowhere.
bool isThere(const Place& place) {
  struct stat info {};
  return fstatat(place.folder, place.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

// What a file holds, as far as it could be read.
struct Reading {
  enum class Outcome { absent, read, denied, damaged } outcome;
  std::string text;
  std::string why;    // for a file that was denied or damaged
  Descriptor file{};  // what was read or found damaged, if it could be opened
};

// Opened only to be known by, which has no effect on a pipe or a device.
Descriptor pin(const Place& place) {
  return Descriptor{openat(place.folder, place.name.c_str(), O_PATH | O_CLOEXEC)};
}

Reading readText(const Place& place) {
  using enum Reading::Outcome;
  // Looked at before it is opened, since opening a device or a pipe can have effects of its own.
  struct stat info {};
  if (fstatat(place.folder, place.name.c_str(), &info, 0) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return {absent};
    return {isDenial(errno) ? denied : damaged, {}, std::strerror(errno)};
  }
  if (!S_ISREG(info.st_mode)) return {damaged, {}, "not a regular file", pin(place)};
  if (info.st_size > largestSave) return {damaged, {}, "far too large for a save", pin(place)};

  Descriptor file{
      openat(place.folder, place.name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
  if (file.get() < 0) {
    if (errno == ENOENT) return {absent};
    return {isDenial(errno) ? denied : damaged, {}, std::strerror(errno)};
  }
  // It might have been swapped for something else since it was looked at.
  if (fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return {damaged, {}, "not a regular file", std::move(file)};
  }

  std::string text;
  char chunk[1 << 16];
  while (text.size() <= static_cast<std::size_t>(largestSave)) {
    const ssize_t count = ::read(file.get(), chunk, sizeof chunk);
    if (count == 0) break;
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return {damaged, {}, std::strerror(errno), std::move(file)};
    text.append(chunk, static_cast<std::size_t>(count));
  }
  if (text.size() > static_cast<std::size_t>(largestSave)) {
    return {damaged, {}, "far too large for a save", std::move(file)};
  }
  return {read, std::move(text), {}, std::move(file)};
}

struct Parsed {
  Fields fields;
  bool whole = true;  // false if a value was left out
};

std::optional<Parsed> parse(const std::string& text) {
  // With long double, one field such as 1e999 does not make the whole file unreadable.
  using WideJson = nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t,
                                        std::uint64_t, long double>;
  // The parser would stop at a NUL as at the end, and drop whatever came after it unseen; no save
  // of ours has one.
  if (text.find('\0') != std::string::npos) return std::nullopt;
  const auto json = WideJson::parse(text, nullptr, false);
  if (!json.is_object()) return std::nullopt;

  Parsed parsed;
  for (const auto& [name, value] : json.items()) {
    if (value.is_number() &&
        std::abs(value.get<long double>()) <= std::numeric_limits<double>::max()) {
      parsed.fields[name] = value.get<double>();
    } else {
      parsed.whole = false;
    }
  }
  return parsed;
}

std::string serialise(const Fields& fields) {
  auto json = nlohmann::json::object();
  for (const auto& [name, value] : fields) {
    if (value == std::trunc(value) && std::abs(value) < 1e15) {
      json[name] = static_cast<std::int64_t>(value);
    } else {
      json[name] = value;
    }
  }
  return json.dump(1) + '\n';
}

std::size_t digestOf(std::string_view bytes) {
  return std::hash<std::string_view>{}(bytes);
}

// A regular file's bytes, up to one more than it should hold.
std::string bytesOf(const Descriptor& file, off_t size, const fs::path& path) {
  std::string bytes;
  char chunk[1 << 16];
  while (bytes.size() <= static_cast<std::size_t>(size)) {
    const ssize_t count = pread(file.get(), chunk, sizeof chunk, static_cast<off_t>(bytes.size()));
    if (count == 0) break;
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) fail("cannot read " + path.string());
    bytes.append(chunk, static_cast<std::size_t>(count));
  }
  return bytes;
}

// Makes a file of our own beside the record, never through a link. Whatever a copy that was killed
// while saving left under the usual name goes; a folder there stays, and another name is used.
Descriptor createTemporary(const Place& record, std::optional<Place>& temporary) {
  temporary = record.beside(".new");
  struct stat info {};
  if (fstatat(temporary->folder, temporary->name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
      !S_ISDIR(info.st_mode)) {
    unlinkat(temporary->folder, temporary->name.c_str(), 0);
  }

  std::random_device random;
  for (int attempt = 0;; ++attempt) {
    // Read too, to know it by its bytes once it is the record.
    Descriptor file{openat(temporary->folder, temporary->name.c_str(),
                           O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                           S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH)};
    if (file.get() >= 0) return file;
    if (errno != EEXIST || attempt == 10) {
      const std::string made = temporary->path.string();
      temporary.reset();
      fail("cannot make " + made);
    }
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".new-%08x", random());
    temporary = record.beside(suffix);
  }
}

void writeAndSync(const Descriptor& file, const fs::path& path, const std::string& text) {
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t count = ::write(file.get(), text.data() + done, text.size() - done);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) fail("cannot write " + path.string());
    done += static_cast<std::size_t>(count);
  }
  if (fsync(file.get()) != 0) fail("cannot write " + path.string());
}

// Makes a rename in the folder outlast a power cut, where the file system allows.
void syncFolder(int folder) {
  const Descriptor opened{openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (opened) fsync(opened.get());
}

}  // namespace

SaveFile::SaveFile(std::optional<fs::path> path, Console console, const FolderLock* locked)
    : path_(std::move(path)), console_(std::move(console)) {
  if (path_) folder_.emplace(path_->parent_path(), locked);
}

SaveFile::Place SaveFile::record() const {
  const int folder = folder_ ? folder_->descriptor() : -1;
  return {folder < 0 ? AT_FDCWD : folder, *path_};
}

Fields SaveFile::read() {
  if (!path_) return {};
  Reading reading = readText(record());
  Own& last = own();
  last.file = std::move(reading.file);
  last.was.reset();
  struct stat info {};
  if (last.file && fstat(last.file.get(), &info) == 0) {
    last.was = Likeness{info.st_size, info.st_mtim, std::nullopt};
    if (reading.outcome == Reading::Outcome::read) last.was->digest = digestOf(reading.text);
  }
  switch (reading.outcome) {
    case Reading::Outcome::absent:
      return {};
    case Reading::Outcome::denied:
      // Once the permission is mended, all that is in it counts again.
      console_("Cannot read " + path_->string() + ": " + reading.why +
               "; it is left as it is, and nothing will be saved");
      refusedBecause_ =
          path_->string() + " may not be read (" + reading.why + "), and is left as it is";
      return {};
    case Reading::Outcome::damaged:
      asideBecause_ = reading.why;
      break;
    case Reading::Outcome::read:
      if (auto parsed = parse(reading.text)) {
        if (!parsed->whole) asideBecause_ = "some of its values are not numbers";
        return std::move(parsed->fields);
      }
      asideBecause_ = "not a JSON object";
      break;
  }

  try {
    const std::string why = *asideBecause_;
    // Told by whoever reads this, in the player's words.
    if (auto kept = putAside(why, false)) setAsideOnReading_ = SetAside{why, std::move(*kept)};
  } catch (const std::system_error& failure) {
    console_("Cannot read " + path_->string() + ", nor put it aside: " + failure.what());
  }
  return {};
}

SaveOutcome SaveFile::write(const Fields& fields) {
  if (refusedBecause_) return {SaveOutcome::Kind::refused, *refusedBecause_};
  if (!path_) return {};
  std::optional<Place> temporary;
  try {
    std::error_code error;
    fs::create_directories(path_->parent_path(), error);
    if (error) fail("cannot make the folder " + path_->parent_path().string(), error.value());
    // Saving on, now or once that copy has gone, would lose its progress to this one's.
    if (auto why = folder_->whyNotOurs()) return refuse(std::move(*why));
    // Into the folder that is ours, as it is held open, whatever is at its path by now.
    if (folder_->descriptor() < 0) fail("cannot open the folder " + path_->parent_path().string());
    const Place saved = record();
    const Descriptor there = pin(saved);
    struct stat info {};
    if (!there && errno != ENOENT) fail("cannot look at " + path_->string());
    if (there && fstat(there.get(), &info) != 0) fail("cannot look at " + path_->string());
    Own& written = own();
    if (auto why = whyNotOurs(there, written)) return refuse(std::move(*why));
    const bool replacing = there && S_ISREG(info.st_mode);
    if (asideBecause_) putAside(*asideBecause_, true);
    Descriptor file = createTemporary(saved, temporary);
    if (replacing) fchmod(file.get(), info.st_mode & 07777);
    const std::string text = serialise(fields);
    writeAndSync(file, temporary->path, text);
    if (renameat(temporary->folder, temporary->name.c_str(), saved.folder, saved.name.c_str()) !=
        0) {
      fail("cannot write " + path_->string());
    }
    temporary.reset();
    written.file = std::move(file);
    written.was.reset();
    if (fstat(written.file.get(), &info) == 0)
      written.was = Likeness{info.st_size, info.st_mtim, digestOf(text)};
    syncFolder(saved.folder);
    failing_ = false;
    return {};
  } catch (const std::system_error& failure) {
    if (!failing_) console_("Cannot save " + path_->string() + ": " + failure.what());
    failing_ = true;
    if (temporary) unlinkat(temporary->folder, temporary->name.c_str(), 0);
    return {SaveOutcome::Kind::failed, failure.what()};
  }
}

SaveOutcome SaveFile::refuse(std::string why) {
  console_("Cannot save " + path_->string() + ": " + why + "; nothing more will be saved");
  refusedBecause_ = std::move(why);
  // A folder locked in the place of this one's is another copy's to start in.
  folder_.reset();
  return {SaveOutcome::Kind::refused, *refusedBecause_};
}

std::optional<std::string> SaveFile::whyNotOurs(const Descriptor& there, const Own& last) const {
  if (!there) return std::nullopt;
  // The file held open is the one that this last read or wrote, which no file made later can pass
  // for.
  if (!isSameFile(last.file.get(), there.get())) {
    return path_->string() +
           " has been replaced since this copy last read or saved it, by another copy of the game "
           "or by someone else";
  }
  // As by a copy that writes over the file in place, or an editor.
  if (!isAsItWas(last)) {
    return path_->string() +
           " has been written over since this copy last read or saved it, by another copy of the "
           "game or by someone else";
  }
  return std::nullopt;
}

void SaveFile::letGoOfOwn() {
  Own& held = own();
  held.file = Descriptor{};
  held.was.reset();
}

bool SaveFile::isAsItWas(const Own& last) const {
  struct stat now {};
  if (!last.was || fstat(last.file.get(), &now) != 0 || now.st_size != last.was->size ||
      now.st_mtim.tv_sec != last.was->changed.tv_sec ||
      now.st_mtim.tv_nsec != last.was->changed.tv_nsec) {
    return false;
  }
  if (!last.was->digest) return true;
  // A write within the same tick of the clock, or one that set the time back, leaves the time of
  // the last change to its bytes as it was.
  return digestOf(bytesOf(last.file, last.was->size, *path_)) == *last.was->digest;
}

std::optional<fs::path> SaveFile::putAside(const std::string& why, bool say) {
  const Place damaged = record();
  std::optional<fs::path> kept;
  if (isThere(damaged)) {
    std::optional<Place> aside;
    int number = 0;
    do {
      aside = damaged.beside(".damaged-" + std::to_string(++number));
    } while (isThere(*aside));
    if (renameat(damaged.folder, damaged.name.c_str(), aside->folder, aside->name.c_str()) != 0) {
      fail("cannot put aside " + path_->string());
    }
    letGoOfOwn();
    if (say) {
      console_("Cannot read all of " + path_->string() + " (" + why + "); it is kept as " +
               aside->path.filename().string());
    }
    kept = aside->path;
  }
  asideBecause_.reset();
  return kept;
}

}  // namespace kingfall
