#include "platform/core/picture_list.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "platform/core/assets.h"

namespace kingfall {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t namedAtMost = 5;
constexpr auto remedy =
    "To make them again, run scripts/play in the game's source folder, and install the game again "
    "if this copy is an installed one.";

constexpr std::array<unsigned char, 8> pngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// The header comes first: its chunk's length and name, then the width and the height, four bytes
// each with the highest first, the bits of a channel, and the kind of colour.
constexpr std::array<unsigned char, 8> headerChunk{0, 0, 0, 13, 'I', 'H', 'D', 'R'};
constexpr std::array<unsigned char, 12> pngEnd{0,   0,   0,    0,    'I',  'E',
                                               'N', 'D', 0xae, 0x42, 0x60, 0x82};

// However alike the bytes of a picture's rows, deflate keeps at least one in this many: a run of
// 258 takes two bits at the least. A header that claims more pixels than its compressed rows could
// hold so lies, and the decoder would believe it and fill memory with them all before it read a
// row.
constexpr std::uint64_t mostCompression = 1032;
// Where the chunk after the header starts: the header's data is 13 bytes, and its check 4.
constexpr off_t afterHeader = pngSignature.size() + headerChunk.size() + 13 + 4;
constexpr std::array<unsigned char, 4> rowsChunk{'I', 'D', 'A', 'T'};
constexpr std::array<unsigned char, 4> endChunk{'I', 'E', 'N', 'D'};
// Far more than any encoder makes, and few enough that a file of empty chunks cannot hold up the
// start.
constexpr int mostChunks = 1 << 16;

std::uint32_t highFirst(const unsigned char* bytes) {
  return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
         std::uint32_t{bytes[2]} << 8 | bytes[3];
}

// The bytes of a picture's rows before they are compressed, each row led by one that names its
// filter.
std::uint64_t rowBytes(std::uint32_t width, std::uint32_t height, unsigned depth, unsigned colour) {
  const unsigned channels = colour == 2 ? 3 : colour == 4 ? 2 : colour == 6 ? 4 : 1;
  const std::uint64_t bits = std::uint64_t{width} * channels * std::max(depth, 1U);
  return height * (1 + (bits + 7) / 8);
}

template <std::size_t n>
bool holdsAt(const std::array<unsigned char, n>& bytes, const auto& expected, std::size_t at = 0) {
  return std::equal(expected.begin(), expected.end(), bytes.begin() + at);
}

template <std::size_t n>
bool read(int descriptor, off_t at, std::array<unsigned char, n>& bytes) {
  return pread(descriptor, bytes.data(), n, at) == static_cast<ssize_t>(n);
}

// Whether the compressed rows could hold so many bytes, found by going from chunk to chunk, each
// its length, its name, its data and a check, from the one after the header, as far as it takes to
// know: one that ends before enough of them is refused.
bool holdsRows(int descriptor, off_t size, std::uint64_t bytes,
               std::array<unsigned char, 8> chunk) {
  std::uint64_t rows = 0;
  off_t at = afterHeader;
  for (int chunks = 0; chunks < mostChunks; ++chunks) {
    const std::uint32_t length = highFirst(chunk.data());
    at += off_t{12} + length;
    if (length > size || at > size || holdsAt(chunk, endChunk, 4)) return false;
    if (holdsAt(chunk, rowsChunk, 4)) rows += length;
    if (bytes <= mostCompression * rows) return true;
    if (!read(descriptor, at, chunk)) return false;
  }
  return false;
}

std::string listed(const std::vector<std::string>& names) {
  std::string list;
  const std::size_t named = std::min(names.size(), namedAtMost);
  for (std::size_t i = 0; i < named; ++i) list += (i ? ", " : "") + names[i];
  if (names.size() > named) list += " and " + std::to_string(names.size() - named) + " more";
  return list;
}

bool isShortage(int error) {
  return error == EMFILE || error == ENFILE;
}

// Where the process has no descriptor left, the pictures cannot be checked, and none is at fault.
void requireDescriptor(int error, const fs::path& assets) {
  if (isShortage(error)) {
    throw std::runtime_error{"Cannot check the pictures in " + assets.string() + ": " +
                             std::strerror(error)};
  }
}

// What the list holds; none where it is not there, or not a regular file, with `error` set where
// the system said why.
std::optional<std::string> readList(const fs::path& list, int& error) {
  const Descriptor file{open(list.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
  struct stat status {};
  if (!file || fstat(file.get(), &status) != 0) {
    error = errno;
    return std::nullopt;
  }
  if (!S_ISREG(status.st_mode)) return std::nullopt;
  std::string text;
  std::array<char, 1 << 14> chunk{};
  for (ssize_t count = 0; (count = ::read(file.get(), chunk.data(), chunk.size())) != 0;) {
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return std::nullopt;
    text.append(chunk.data(), static_cast<std::size_t>(count));
  }
  return text;
}

std::string sizeOf(const PictureFile& picture) {
  return std::to_string(picture.width()) + " x " + std::to_string(picture.height());
}

}  // namespace

// Every PNG starts with its signature and its header, and ends with its IEND chunk, so a file that
// has all three is there in full.
PictureFile::PictureFile(fs::path file)
    : file_(std::move(file)),
      descriptor_(open(file_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)) {
  const int descriptor = descriptor_.get();
  struct stat status {};
  // With the length and the name of the chunk after the header.
  std::array<unsigned char, afterHeader + 8> start{};
  std::array<unsigned char, pngEnd.size()> end{};
  if (descriptor < 0 || fstat(descriptor, &status) != 0) {
    error_ = errno;
    why_ = whyUnreachable(error_);
    return;
  }
  if (!S_ISREG(status.st_mode)) {
    why_ = kindOfFile(status.st_mode) + ", not a PNG file";
    return;
  }
  if (!read(descriptor, 0, start) || !read(descriptor, status.st_size - off_t{end.size()}, end) ||
      !holdsAt(start, pngSignature) || !holdsAt(start, headerChunk, pngSignature.size()) ||
      end != pngEnd) {
    return;
  }
  const unsigned char* header = start.data() + pngSignature.size() + headerChunk.size();
  width_ = highFirst(header);
  height_ = highFirst(header + 4);
  if (width_ > largestSide || height_ > largestSide ||
      std::uint64_t{width_} * height_ > mostPixels) {
    state_ = State::tooLarge;
    return;
  }
  // Any other chunk, such as a long text, might pad the file to the size that its rows need.
  std::array<unsigned char, 8> next{};
  std::copy_n(start.begin() + afterHeader, next.size(), next.begin());
  if (!holdsRows(descriptor, status.st_size, rowBytes(width_, height_, header[8], header[9]),
                 next)) {
    return;
  }
  state_ = State::whole;
}

PictureFile::~PictureFile() {
  if (stream_) std::fclose(stream_);
}

std::string PictureFile::fault() const {
  if (state_ == State::tooLarge) {
    return file_.string() + ": " + sizeOf(*this) + " pixels, more than the game draws";
  }
  return file_.string() + ": " + why_;
}

std::FILE* PictureFile::stream() {
  if (state_ == State::whole && !stream_) {
    stream_ = fdopen(descriptor_.get(), "rb");
    if (stream_) {
      descriptor_.release();
    } else {
      error_ = errno;
      why_ = whyUnreachable(error_);
      state_ = State::unreadable;
    }
  }
  return stream_;
}

PictureFaults findPictureFaults(const fs::path& assets) {
  const fs::path list = assets / pictureListName;
  int error = 0;
  const std::optional<std::string> text = readList(list, error);
  requireDescriptor(error, assets);
  if (!text) {
    throw std::runtime_error{"No list of the pictures in " + list.string() + ".\n" + remedy};
  }
  std::istringstream names{*text};
  PictureFaults faults;
  for (std::string name; std::getline(names, name);) {
    if (name.empty()) continue;
    const PictureFile picture{assets / name};
    requireDescriptor(picture.error(), assets);
    if (picture.state() == PictureFile::State::unreadable) faults.unreadable.push_back(name);
    if (picture.state() == PictureFile::State::tooLarge) {
      faults.tooLarge.push_back(name + " (" + sizeOf(picture) + ")");
    }
  }
  return faults;
}

void requirePictures(const fs::path& assets) {
  const PictureFaults faults = findPictureFaults(assets);
  if (faults.none()) return;
  const auto counted = [](const std::vector<std::string>& names) {
    return std::to_string(names.size()) + (names.size() == 1 ? " picture is" : " pictures are");
  };
  std::string message;
  if (!faults.unreadable.empty()) {
    message = counted(faults.unreadable) + " missing or unreadable in " + assets.string() + ": " +
              listed(faults.unreadable) + ".";
  }
  if (!faults.tooLarge.empty()) {
    if (!message.empty()) message += ' ';
    message += counted(faults.tooLarge) + " larger than the game draws, " +
               std::to_string(largestSide) + " pixels a side and " +
               std::to_string(mostPixels / 1'000'000) + " million in all" +
               (faults.unreadable.empty() ? ", in " + assets.string() : "") + ": " +
               listed(faults.tooLarge) + ".";
  }
  throw std::runtime_error{message + "\n" + remedy};
}

}  // namespace kingfall
