// Preloaded into the game, holds every fsync and fdatasync while the file named by $STALL_WHILE is
// there, as a disk that has stalled holds them. Once it holds one, it makes $STALL_WHILE.held.

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

void holdWhileStalled() {
  const char* stall = std::getenv("STALL_WHILE");
  if (!stall || access(stall, F_OK) != 0) return;
  const std::string held = std::string{stall} + ".held";
  close(open(held.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
  while (access(stall, F_OK) == 0) std::this_thread::sleep_for(std::chrono::milliseconds{20});
}

template <typename Call>
Call next(const char* name) {
  return reinterpret_cast<Call>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fsync(int descriptor) {
  holdWhileStalled();
  static const auto call = next<int (*)(int)>("fsync");
  return call(descriptor);
}

extern "C" int fdatasync(int descriptor) {
  holdWhileStalled();
  static const auto call = next<int (*)(int)>("fdatasync");
  return call(descriptor);
}
