#include "platform/folders.h"

#include <cstdlib>
#include <stdexcept>

namespace kingfall {

namespace fs = std::filesystem;

fs::path findAssetsFolder(const std::string& application) {
  const fs::path programs = fs::read_symlink("/proc/self/exe").parent_path();
  fs::path beside = programs / "assets";
  fs::path installed = programs.parent_path() / "share" / application / "assets";
  if (fs::is_directory(beside)) return beside;
  if (fs::is_directory(installed)) return installed;
  throw std::runtime_error{"No assets in " + beside.string() + " or " + installed.string()};
}

fs::path documentsFolder(const std::string& application) {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome && fs::path{dataHome}.is_absolute()) return fs::path{dataHome} / application;
  const char* home = std::getenv("HOME");
  return fs::path{home ? home : "."} / ".local" / "share" / application;
}

fs::path requireAsset(const fs::path& assets, const std::string& path) {
  fs::path file = assets / path;
  if (!fs::is_regular_file(file)) throw std::runtime_error{"Missing asset " + file.string()};
  return file;
}

}  // namespace kingfall
