#pragma once

#include <dlfcn.h>

namespace kingfall {

// Sanitizers that look up an object's type as it is used need a pipe to do so, and cannot run
// where every descriptor is taken.
inline bool typesCheckedAsUsed() {
  return dlsym(RTLD_DEFAULT, "__ubsan_handle_dynamic_type_cache_miss") != nullptr;
}

// The address sanitizer keeps its own account of memory, and makes a lock of pages in memory a call
// that does nothing.
inline bool addressesChecked() {
  return dlsym(RTLD_DEFAULT, "__asan_init") != nullptr;
}

}  // namespace kingfall
