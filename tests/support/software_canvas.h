#pragma once

#include <SDL.h>

#include "platform/core/geometry.h"
#include "platform/sdl/handles.h"
#include "platform/sdl/textures.h"

namespace kingfall {

// A renderer that draws into a small picture in memory, for pictures made without a window.
struct SoftwareCanvas {
  sdl::SurfaceHandle canvas{SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32)};
  sdl::Handle<SDL_Renderer, SDL_DestroyRenderer> renderer{SDL_CreateSoftwareRenderer(canvas.get())};
};

// How many texels wide and high a picture was made.
inline Size sizeOf(const sdl::Texture& texture) {
  int width = 0;
  int height = 0;
  SDL_QueryTexture(texture.handle.get(), nullptr, nullptr, &width, &height);
  return {static_cast<double>(width), static_cast<double>(height)};
}

}  // namespace kingfall
