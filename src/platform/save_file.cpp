/*
 * Keeps named numbers in a JSON file that each save replaces whole. A save is written and synced
 * to a temporary file beside the record, then renamed over it, so that a failure part-way leaves
 * the earlier save in place. Reading sets a file that is no JSON object aside and starts empty;
 * where that move fails, damagedInPlace_ has the next write try it again before it replaces
 * anything.
 */
#include "platform/save_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <system_error>

namespace kingfall {
namespace {

namespace fs = std::filesystem;

std::optional<Fields> parse(const fs::path& path) {
  // With long double, one field such as 1e999 does not make the whole file unreadable.
  using WideJson = nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t,
                                        std::uint64_t, long double>;
  std::ostringstream text;
  text << std::ifstream{path}.rdbuf();
  const auto json = WideJson::parse(text.str(), nullptr, false);
  // With exceptions turned off, text that does not parse gives a discarded value, which is no
  // object either.
  if (!json.is_object()) return std::nullopt;

  Fields fields;
  for (const auto& [name, value] : json.items()) {
    if (value.is_number() &&
        std::abs(value.get<long double>()) <= std::numeric_limits<double>::max()) {
      fields[name] = value.get<double>();
    }
  }
  return fields;
}

std::string serialise(const Fields& fields) {
  auto json = nlohmann::json::object();
  for (const auto& [name, value] : fields) {
    // Whole numbers go out as integers, 3 and not 3.0; the bound keeps the cast within 64 bits.
    if (value == std::trunc(value) && std::abs(value) < 1e15) {
      json[name] = static_cast<std::int64_t>(value);
    } else {
      json[name] = value;
    }
  }
  return json.dump(1) + '\n';
}

void writeAndSync(const fs::path& path, const std::string& text) {
  const std::unique_ptr<FILE, int (*)(FILE*)> file{std::fopen(path.c_str(), "w"), std::fclose};
  if (!file || std::fputs(text.c_str(), file.get()) == EOF || std::fflush(file.get()) != 0 ||
      fsync(fileno(file.get())) != 0) {
    throw std::system_error{errno, std::generic_category()};
  }
}

// Makes a rename in the folder outlast a power cut, where the file system allows.
void syncFolder(const fs::path& folder) {
  const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (descriptor < 0) return;
  fsync(descriptor);
  close(descriptor);
}

}  // namespace

SaveFile::SaveFile(fs::path path, Console console)
    : path_(std::move(path)), console_(std::move(console)) {}

Fields SaveFile::read() {
  std::error_code error;
  // Only a file known to be absent counts as empty; one whose status cannot be had still goes to
  // parse.
  if (fs::status(path_, error).type() == fs::file_type::not_found) return {};
  if (auto fields = parse(path_)) return *fields;

  // Set before the move, so that it stays set if the move throws.
  damagedInPlace_ = true;
  try {
    putDamagedAside();
  } catch (const std::system_error& failure) {
    console_("Cannot read " + path_.string() + ", nor put it aside: " + failure.code().message());
  }
  return {};
}

bool SaveFile::write(const Fields& fields) {
  const fs::path temporary = path_.string() + ".new";
  try {
    // If this throws, the save fails before anything is renamed over the damaged file.
    if (damagedInPlace_) putDamagedAside();
    fs::create_directories(path_.parent_path());
    writeAndSync(temporary, serialise(fields));
    fs::rename(temporary, path_);
    syncFolder(path_.parent_path());
    failing_ = false;
  } catch (const std::system_error& failure) {
    // Said once for a run of failures; a save that succeeds lets the next failure be told.
    if (!failing_) console_("Cannot save " + path_.string() + ": " + failure.code().message());
    failing_ = true;
    unlink(temporary.c_str());
  }
  return !failing_;
}

void SaveFile::putDamagedAside() {
  if (fs::exists(path_)) {
    fs::path aside;
    int number = 0;
    do {
      // With .damaged-1 and .damaged-2 taken, this stops at .damaged-3, since a rename would
      // replace an earlier one.
      aside = path_.string() + ".damaged-" + std::to_string(++number);
    } while (fs::exists(aside));
    fs::rename(path_, aside);
    console_("Cannot read " + path_.string() + "; it is kept as " + aside.filename().string());
  }
  damagedInPlace_ = false;
}

}  // namespace kingfall
