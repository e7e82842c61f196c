#pragma once

#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace kingfall::sdl {

template <auto release>
struct Releaser {
  template <typename T>
  void operator()(T* object) const {
    release(object);
  }
};

template <typename T, auto release>
using Handle = std::unique_ptr<T, Releaser<release>>;

using SurfaceHandle = Handle<SDL_Surface, SDL_FreeSurface>;
using TextureHandle = Handle<SDL_Texture, SDL_DestroyTexture>;

[[noreturn]] inline void fail(const std::string& what) {
  throw std::runtime_error{what + ": " + SDL_GetError()};
}

template <typename T>
T* require(T* object, const std::string& what) {
  if (!object) fail(what);
  return object;
}

// A stream that reads `file`, which it closes, opened so that no program that the game starts
// inherits it, as SDL's own opening would. None where it cannot be opened, with `error` set to
// the system's reason, which SDL's own opening would not keep.
inline SDL_RWops* openToRead(const std::filesystem::path& file, int& error) {
  std::FILE* const opened = std::fopen(file.c_str(), "rbe");
  if (opened == nullptr) {
    error = errno;
    return nullptr;
  }
  SDL_RWops* const stream = SDL_RWFromFP(opened, SDL_TRUE);
  if (stream == nullptr) {
    std::fclose(opened);
    error = ENOMEM;
  }
  return stream;
}

}  // namespace kingfall::sdl
