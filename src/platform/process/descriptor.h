#pragma once

#include <optional>
#include <string>

namespace kingfall {

// An open file's descriptor, closed with it; or none. Every file that the game opens is opened
// close-on-exec, so that no process that it starts holds one open after it.
class Descriptor {
 public:
  explicit Descriptor(int number = -1) : number_(number) {}
  Descriptor(Descriptor&& other) noexcept;
  Descriptor& operator=(Descriptor&& other) noexcept;
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor();

  int get() const { return number_; }
  explicit operator bool() const { return number_ >= 0; }
  // Hands the descriptor to whoever will close it, such as a stream made on it.
  int release();

 private:
  int number_;
};

// Whether two descriptors are open on one file, however each was opened and by whatever name: the
// same file, not merely a file in the same place. False if either is none.
bool isSameFile(int one, int other);

// Whether two descriptors of this process share one open file, as a copy made by dup does; asks the
// kernel alone, never the file system. None where the system cannot tell.
std::optional<bool> shareAnOpenFile(int one, int other);

// Where the process, or the system, has no descriptor left to give, or so few that a library that
// failed may have run out without saying so: the system's words for it, "Too many open files" or
// the like. None where there are plenty.
std::optional<std::string> shortOfDescriptors();

}  // namespace kingfall
