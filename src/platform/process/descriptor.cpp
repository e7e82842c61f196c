#include "platform/process/descriptor.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/kcmp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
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

std::optional<bool> shareAnOpenFile(int one, int other) {
  const pid_t self = getpid();
  const long order = syscall(SYS_kcmp, self, self, KCMP_FILE, one, other);
  // A descriptor that is not open shares nothing.
  if (order < 0) return errno == EBADF ? std::optional{false} : std::nullopt;
  return order == 0;
}

std::optional<std::string> shortOfDescriptors() {
  // A library that ran out frees what it had opened before it says that it failed, so by the time
  // anyone asks there is usually one to be had again. What tells is how few are left: fewer than
  // it takes to open a display or a font.
  constexpr rlim_t fewestLeft = 16;
  DIR* const open = opendir("/proc/self/fd");
  if (!open) {
    if (errno != EMFILE && errno != ENFILE) return std::nullopt;
    return std::strerror(errno);
  }
  rlim_t count = 0;
  while (const dirent* const entry = readdir(open)) {
    if (entry->d_name[0] != '.') ++count;
  }
  closedir(open);
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
      count + fewestLeft <= limit.rlim_cur) {
    return std::nullopt;
  }
  return std::strerror(EMFILE);
}

}  // namespace kingfall
