/*
 * Finds the assets folder from the running program's own path, and puts what stat says of a file
 * into words for a player. requireAsset throws with the words of assetFault, which takes them from
 * whyUnreachable where stat fails and from kindOfFile where it finds something other than a
 * regular file.
 */
#include "platform/core/assets.h"

#include <sys/stat.h>

#include <cerrno>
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
  // The folder beside the program wins where both exist.
  if (fs::is_directory(beside, unreachable)) return beside;
  if (fs::is_directory(installed, unreachable)) return installed;
  throw std::runtime_error{"No assets in " + beside.string() + " or " + installed.string()};
}

fs::path requireAsset(const fs::path& assets, const std::string& path) {
  fs::path file = assets / path;
  if (const auto fault = assetFault(file)) {
    // The faults are compared as text, so ENOTDIR counts as missing here too: whyUnreachable has
    // the same word for both errors.
    if (*fault == whyUnreachable(ENOENT))
      throw std::runtime_error{"Missing asset " + file.string()};
    throw std::runtime_error{"The asset " + file.string() + " is " + *fault};
  }
  return file;
}

std::optional<std::string> assetFault(const fs::path& file) {
  struct stat info {};
  // stat follows links, so a link to a regular file passes, and a broken one is "missing".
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
