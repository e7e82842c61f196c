#include "platform/folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace kingfall {

namespace fs = std::filesystem;

fs::path findAssetsFolder(const std::string& application) {
  const fs::path programs = fs::read_symlink("/proc/self/exe").parent_path();
  fs::path beside = programs / "assets";
  // Where the install keeps its games' data, apart from every player's own files.
  fs::path installed = (programs / GAMES_DATA_FROM_PROGRAMS / application).lexically_normal();
  if (fs::is_directory(beside)) return beside;
  if (fs::is_directory(installed)) return installed;
  throw std::runtime_error{"No assets in " + beside.string() + " or " + installed.string()};
}

namespace {

// A folder that a variable or the password entry names is used only if it could hold ours; any
// other value counts as none, rather than putting the save wherever the game was started from.
bool couldHoldFolders(const char* name) {
  if (!name || !fs::path{name}.is_absolute()) return false;
  std::error_code error;
  const fs::file_type type = fs::status(name, error).type();
  return type == fs::file_type::directory || type == fs::file_type::not_found;
}

std::optional<fs::path> homeFolder() {
  const char* home = std::getenv("HOME");
  if (couldHoldFolders(home)) return home;
  const passwd* entry = getpwuid(getuid());
  if (entry && couldHoldFolders(entry->pw_dir)) return entry->pw_dir;
  return std::nullopt;
}

}  // namespace

std::optional<fs::path> documentsFolder(const std::string& application, const Console& console) {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (couldHoldFolders(dataHome)) return fs::path{dataHome} / application;
  if (const auto home = homeFolder()) return *home / ".local" / "share" / application;
  console(
      "No home folder: neither HOME nor the password entry names one, so nothing will be saved");
  return std::nullopt;
}

fs::path requireAsset(const fs::path& assets, const std::string& path) {
  fs::path file = assets / path;
  if (!fs::is_regular_file(file)) throw std::runtime_error{"Missing asset " + file.string()};
  return file;
}

}  // namespace kingfall
