// Preloaded into the game, makes each opening of a file in a folder named images 5 ms slower, as a
// slow disk would: the start's check of some four hundred pictures then outlasts the wait that the
// window makes for it, and the window opens while the check goes on.

#include <dlfcn.h>
#include <fcntl.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

void slowIfAPicture(const char* path) {
  if (path != nullptr && std::strstr(path, "/images/") != nullptr) {
    std::this_thread::sleep_for(std::chrono::milliseconds{5});
  }
}

template <typename Call>
Call next(const char* name) {
  return reinterpret_cast<Call>(dlsym(RTLD_NEXT, name));
}

// The mode that follows the flags, where they ask for one.
mode_t modeOf(int flags, va_list& rest) {
  return (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(rest, mode_t) : 0;
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
  va_list rest;
  va_start(rest, flags);
  const mode_t mode = modeOf(flags, rest);
  va_end(rest);
  slowIfAPicture(path);
  static const auto call = next<int (*)(const char*, int, ...)>("open");
  return call(path, flags, mode);
}

extern "C" int open64(const char* path, int flags, ...) {
  va_list rest;
  va_start(rest, flags);
  const mode_t mode = modeOf(flags, rest);
  va_end(rest);
  slowIfAPicture(path);
  static const auto call = next<int (*)(const char*, int, ...)>("open64");
  return call(path, flags, mode);
}

extern "C" int openat(int folder, const char* path, int flags, ...) {
  va_list rest;
  va_start(rest, flags);
  const mode_t mode = modeOf(flags, rest);
  va_end(rest);
  slowIfAPicture(path);
  static const auto call = next<int (*)(int, const char*, int, ...)>("openat");
  return call(folder, path, flags, mode);
}

extern "C" int openat64(int folder, const char* path, int flags, ...) {
  va_list rest;
  va_start(rest, flags);
  const mode_t mode = modeOf(flags, rest);
  va_end(rest);
  slowIfAPicture(path);
  static const auto call = next<int (*)(int, const char*, int, ...)>("openat64");
  return call(folder, path, flags, mode);
}

extern "C" FILE* fopen(const char* path, const char* mode) {
  slowIfAPicture(path);
  static const auto call = next<FILE* (*)(const char*, const char*)>("fopen");
  return call(path, mode);
}

extern "C" FILE* fopen64(const char* path, const char* mode) {
  slowIfAPicture(path);
  static const auto call = next<FILE* (*)(const char*, const char*)>("fopen64");
  return call(path, mode);
}
