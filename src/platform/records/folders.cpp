#include "platform/records/folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace kingfall {

namespace fs = std::filesystem;

fs::path findAssetsFolder(const std::string& application) {
  const fs::path programs = fs::read_symlink("/proc/self/exe").parent_path();
  fs::path beside = programs / "assets";
  // Where the install keeps its games' data, apart from every player's own files.
  fs::path installed = (programs / GAMES_DATA_FROM_PROGRAMS / application).lexically_normal();
  // A loop of links, or a folder that may not be looked into, is no folder of assets either.
  std::error_code unreachable;
  if (fs::is_directory(beside, unreachable)) return beside;
  if (fs::is_directory(installed, unreachable)) return installed;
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
  if (const auto fault = assetFault(file)) {
    if (*fault == whyUnreachable(ENOENT))
      throw std::runtime_error{"Missing asset " + file.string()};
    throw std::runtime_error{"The asset " + file.string() + " is " + *fault};
  }
  return file;
}

std::optional<std::string> assetFault(const fs::path& file) {
  struct stat info {};
  if (stat(file.c_str(), &info) != 0) return whyUnreachable(errno);
  if (!S_ISREG(info.st_mode)) return kindOfFile(info.st_mode) + ", not a file";
  return std::nullopt;
}

std::string kindOfFile(unsigned mode) {
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a file";
}

std::string whyUnreachable(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return "missing";
    case ELOOP:
      return "a loop of links";
    case EACCES:
    case EPERM:
      return "not open to this user";
    default:
      return std::string{"not to be read ("} + std::strerror(error) + ")";
  }
}

}  // namespace kingfall
