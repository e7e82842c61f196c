#pragma once

#include <SDL.h>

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

}  // namespace kingfall::sdl
