#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/process/descriptor.h"

namespace kingfall {

// The asset build names in this file, below the assets folder, every picture that it makes.
inline constexpr auto pictureListName = "pictures.txt";

// The most pixels a side, and in all, that the game decodes a picture of: room enough for its own,
// the largest of which has 4.7 million, while a picture's decoding takes four bytes a pixel at
// once.
inline constexpr int largestSide = 4096;
inline constexpr std::uint64_t mostPixels = 16'000'000;

// A picture file, opened as every one is, so that the open cannot block whatever stands in the
// file's place, and checked by its signature, its header, its chunks and its end, without decoding
// anything.
class PictureFile {
 public:
  enum class State {
    whole,       // a regular file with a PNG's signature, header, chunks and end
    unreadable,  // missing, not a regular file, cut short, or with fewer compressed bytes than
                 // its rows need
    tooLarge,    // larger than the game decodes
  };

  explicit PictureFile(std::filesystem::path file);
  PictureFile(const PictureFile&) = delete;
  PictureFile& operator=(const PictureFile&) = delete;
  ~PictureFile();

  State state() const { return state_; }
  // As its header says, where it has one.
  std::uint32_t width() const { return width_; }
  std::uint32_t height() const { return height_; }
  // What is wrong with it, after the file's name.
  std::string fault() const;
  // The system's error where it could not be opened, looked at or read as a stream; else 0.
  int error() const { return error_; }
  // The file itself, from its start, for decoding; only while it lasts, and only if it is whole.
  std::FILE* stream();

 private:
  std::filesystem::path file_;
  Descriptor descriptor_;  // until the stream takes it
  std::FILE* stream_ = nullptr;
  State state_ = State::unreadable;
  std::string why_ = "not a whole PNG file";  // where it is unreadable
  int error_ = 0;
  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
};

// The pictures of the list that are not whole, by what is wrong with them, in the list's order.
struct PictureFaults {
  std::vector<std::string> unreadable;
  std::vector<std::string> tooLarge;  // each with its size

  bool none() const { return unreadable.empty() && tooLarge.empty(); }
};

// Throws if there is no list, or where the process has no descriptor left to check them with.
PictureFaults findPictureFaults(const std::filesystem::path& assets);

// Throws, naming the first few pictures at fault, how many there are, and how to make them.
void requirePictures(const std::filesystem::path& assets);

}  // namespace kingfall
