#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace kingfall {

// Where the game's pictures and sounds are: beside the executable, or where the install put its
// games' data (share/games/ in the executable's prefix, unless the install's folders say
// otherwise). Throws if they are in neither place.
std::filesystem::path findAssetsFolder(const std::string& application);

// The file at `path` below `assets`. Throws, naming it and saying what stands in its place, if it
// is not a file that could be read.
std::filesystem::path requireAsset(const std::filesystem::path& assets, const std::string& path);

// Why the file at `file` is no asset, in a player's words, after "is": "missing", "a pipe, not a
// file", "a loop of links" and the like; none where it is a file. It never throws.
std::optional<std::string> assetFault(const std::filesystem::path& file);

// What stands at a path that is not a regular file, in a player's words, from its mode: "a pipe",
// "a folder", "a device" or "a socket".
std::string kindOfFile(unsigned mode);
// Why a file could not be opened or looked at, in a player's words, from the error: "missing", "a
// loop of links", "not open to this user", or "not to be read" and the system's own words.
std::string whyUnreachable(int error);

}  // namespace kingfall
