#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kingfall {

// The asset build names in this file, below the assets folder, every picture that it makes.
inline constexpr auto pictureListName = "pictures.txt";

// The pictures of the list that are missing or cannot be read whole, in the list's order. Throws
// if there is no list.
std::vector<std::string> unreadablePictures(const std::filesystem::path& assets);

// Throws, naming the first few unreadable pictures, how many there are, and how to make them.
void requirePictures(const std::filesystem::path& assets);

}  // namespace kingfall
