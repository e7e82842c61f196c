#include "platform/process/descriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace kingfall {

Descriptor::Descriptor(Descriptor&& other) noexcept : number_(other.release()) {}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
  if (this != &other) {
    if (number_ >= 0) close(number_);
    number_ = other.release();
  }
  return *this;
}

Descriptor::~Descriptor() {
  if (number_ >= 0) close(number_);
}

int Descriptor::release() {
  return std::exchange(number_, -1);
}

bool isSameFile(int one, int other) {
  struct stat first {};
  struct stat second {};
  return one >= 0 && other >= 0 && fstat(one, &first) == 0 && fstat(other, &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

std::optional<std::string> shortOfDescriptors() {
  const Descriptor probe{open("/", O_PATH | O_CLOEXEC)};
  if (probe || (errno != EMFILE && errno != ENFILE)) return std::nullopt;
  return std::strerror(errno);
}

}  // namespace kingfall
