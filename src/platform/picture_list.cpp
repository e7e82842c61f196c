/*
 * Checks the listed pictures before they are needed. One function reads the list and tests the two
 * ends of each file, and the other turns what failed into a single error with a remedy. A missing
 * list is an error of its own, so it cannot pass for a list without faults.
 */
#include "platform/picture_list.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <stdexcept>

namespace kingfall {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t namedAtMost = 5;
constexpr auto remedy =
    "To make them again, run scripts/play in the game's source folder, and install the game again "
    "if this copy is an installed one.";

constexpr std::array<unsigned char, 8> pngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::array<unsigned char, 12> pngEnd{0,   0,   0,    0,    'I',  'E',
                                               'N', 'D', 0xae, 0x42, 0x60, 0x82};

template <std::size_t n>
bool holds(int descriptor, off_t at, const std::array<unsigned char, n>& expected) {
  // A short read or a failed one gives another count than n, so the zeroed bytes are not compared.
  std::array<unsigned char, n> bytes{};
  return pread(descriptor, bytes.data(), n, at) == static_cast<ssize_t>(n) && bytes == expected;
}

// Every PNG starts with its signature and ends with its IEND chunk, so a file that has both is
// there in full. Nothing is decoded, and the open cannot block, whatever stands in the file's
// place.
bool readable(const fs::path& file) {
  const int descriptor = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (descriptor < 0) return false;
  struct stat status {};
  // The order matters: the size is valid only once fstat has succeeded. A file under 12 bytes
  // gives a negative offset, which pread refuses, so it counts as unreadable.
  const bool whole = fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
                     holds(descriptor, 0, pngSignature) &&
                     holds(descriptor, status.st_size - off_t{pngEnd.size()}, pngEnd);
  close(descriptor);
  return whole;
}

}  // namespace

std::vector<std::string> unreadablePictures(const fs::path& assets) {
  const fs::path list = assets / pictureListName;
  std::ifstream names;
  if (fs::is_regular_file(list)) names.open(list);
  if (!names.is_open()) {
    throw std::runtime_error{"No list of the pictures in " + list.string() + ".\n" + remedy};
  }
  std::vector<std::string> unreadable;
  for (std::string name; std::getline(names, name);) {
    // A blank line is skipped, since it would name the assets folder itself, which is no regular
    // file and would be reported.
    if (!name.empty() && !readable(assets / name)) unreadable.push_back(name);
  }
  return unreadable;
}

void requirePictures(const fs::path& assets) {
  const std::vector<std::string> unreadable = unreadablePictures(assets);
  if (unreadable.empty()) return;
  std::string message = std::to_string(unreadable.size()) +
                        (unreadable.size() == 1 ? " picture is" : " pictures are") +
                        " missing or unreadable in " + assets.string() + ": ";
  // With 7 unreadable pictures, 5 are named and the message goes on with "and 2 more"; with 5 or
  // fewer, all are named and that ending is left out.
  const std::size_t named = std::min(unreadable.size(), namedAtMost);
  for (std::size_t i = 0; i < named; ++i) message += (i ? ", " : "") + unreadable[i];
  if (unreadable.size() > named)
    message += " and " + std::to_string(unreadable.size() - named) + " more";
  throw std::runtime_error{message + ".\n" + remedy};
}

}  // namespace kingfall
