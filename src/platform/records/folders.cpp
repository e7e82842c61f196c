#include "platform/records/folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace kingfall {

namespace fs = std::filesystem;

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

}  // namespace kingfall
