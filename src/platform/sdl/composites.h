#pragma once

#include <SDL.h>

#include <array>
#include <functional>
#include <map>
#include <vector>

#include "platform/core/group.h"
#include "platform/sdl/quad.h"
#include "platform/sdl/textures.h"

namespace kingfall::sdl {

// A fixed group, drawn once into a texture of its own.
struct Composite {
  std::vector<Look> layers;
  std::array<Vec2, 4> corners;  // in the group's coordinates
  Texture texture;
};

// The composites of the groups whose layers keep their places, each made again whenever one of its
// layers changes.
class Composites {
 public:
  // Draws the part of an upright layer that lies in the box, into the renderer's target.
  using DrawLayer = std::function<void(const Quad& layer, std::array<Vec2, 2> box, bool blended)>;

  Composites(SDL_Renderer& renderer, Textures& textures, DrawLayer drawLayer);

  // None where the group cannot be composed: where it holds anything but upright pictures, or its
  // layers' edges fall between texels, or its texture would be too large. Leaves the renderer's
  // target and clip as they were. Its layers' pictures are chosen for a screen of `scale` pixels
  // to a unit.
  const Composite* of(const Group& group, double scale);
  // For textures that the renderer has lost, or pictures that are no more.
  void clear() { made_.clear(); }

 private:
  SDL_Renderer& renderer_;
  Textures& textures_;
  DrawLayer drawLayer_;
  std::map<const Group*, Composite> made_;
};

}  // namespace kingfall::sdl
