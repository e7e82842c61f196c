#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/runtime.h"
#include "platform/sdl/bands.h"
#include "platform/sdl/composites.h"
#include "platform/sdl/quad.h"
#include "platform/sdl/textures.h"

namespace kingfall::sdl {

// Draws the runtime's display list with a renderer, each pixel about once, and only when the
// picture has changed.
class Painter {
 public:
  Painter(SDL_Renderer& renderer, std::filesystem::path assets, const SystemFont& font,
          Console console, Textures::BeforeReading beforeReading = {});

  // Draws the present frame, unless it would look exactly like the last one drawn, or a new
  // scene's pictures are still being read. Returns whether it drew, and so whether there is
  // anything to present.
  bool paint(const Runtime& runtime, Size pixels);
  // Whether a paint waits for the files of the pictures that it draws, as it does unless told
  // otherwise; else it goes on without those not yet read.
  void waitForFiles(bool waiting) { textures_.waitForFiles(waiting); }
  // Whether the last paint drew nothing because the pictures that the scene showed as it was
  // entered were still being read.
  bool awaitingPictures() const { return awaitingPictures_; }
  // Whether what is drawn stays in the renderer's buffer after it is shown, so that a frame need
  // draw only where it differs from the last.
  void keepBetweenFrames(bool kept) {
    kept_ = kept;
    invalidate();
  }
  // Whether the frame last drawn shows any of the game's picture at its full strength: no fade
  // darkens it, and some picture or lettering in it is opaque. Before that, as a scene fades in,
  // the window may be black.
  bool showsPicture() const;
  // The areas of the window drawn since they were last taken, in its pixels: what is to be shown.
  std::vector<SDL_Rect> takeDrawnAreas() { return std::exchange(drawnAreas_, {}); }
  // Makes the next paint draw all of the screen, as it may have lost what was on it.
  void invalidate() { drawn_.reset(); }
  // Draws each picture whole over the ones behind it, blended, without composing, culling or
  // bands: how the screen would look without any of the savings, to compare with.
  void drawLayerByLayer(bool layered) {
    layered_ = layered;
    invalidate();
  }
  // The pixels of the file that a picture is drawn from, where it has been loaded.
  std::optional<Size> texelsOf(const std::string& path) const { return textures_.texelsOf(path); }
  // Makes the composed layers again as well, whose textures the renderer has lost.
  void remakeComposites() {
    invalidate();
    composites_.clear();
  }

 private:
  struct Frame {
    Size pixels;
    Uint8 darkness = 0;
    std::vector<Look> looks;

    bool operator==(const Frame&) const = default;
  };

  // Where the part of a picture that has any paint on it lies, corner by corner, clockwise from
  // the top left: in the texture, in fractions of it, and on the screen, in pixels.
  struct PaintedPart {
    std::array<Vec2, 4> texels;
    std::array<Vec2, 4> corners;
  };

  // A part of a quad to draw, on whole pixels but at its edges.
  struct Piece {
    std::size_t quad = 0;
    SDL_Rect cells{};  // in pixels; empty for the whole quad
    bool blended = true;
  };

  void prepareTextures(const Runtime& runtime, double scale);
  void queue(const Group& root, const Letterbox& letterbox);
  void queue(const Shape& shape, const Surroundings& around, const Letterbox& letterbox);
  bool queueComposite(const Group& group, const Surroundings& around, const Letterbox& letterbox);
  static std::optional<PaintedPart> paintedPart(const Quad& quad);
  static std::array<Vec2, 2> reachOf(const Quad& quad);
  Frame frameOf(Size pixels, Uint8 darkness) const;
  void markChanges(const Frame& frame, bool whole);
  void mark(const std::array<Vec2, 2>& box);
  void clearUncovered();
  // The cells of the drawable area, across and down.
  int cellColumns() const { return (clip_.w + cell_ - 1) / cell_; }
  int cellRows() const { return (clip_.h + cell_ - 1) / cell_; }
  void cull();
  void draw(const Quad& quad, const Piece& piece);
  void draw(const Quad& quad, std::array<Vec2, 2> box, bool blended);

  SDL_Renderer& renderer_;
  Textures textures_;
  Composites composites_;
  SDL_BlendMode premultipliedBlend_;
  SDL_Rect clip_{};
  int cell_ = 16;  // in pixels
  std::vector<Quad> quads_;
  std::vector<Piece> pieces_;
  std::vector<char> covered_;
  bool kept_ = false;
  bool layered_ = false;
  std::vector<char> changed_;  // for each cell, whether anything in it looks different
  std::vector<SDL_Rect> changedAreas_;
  std::vector<SDL_Rect> drawnAreas_;
  std::vector<SDL_Rect> uncovered_;
  Bands bands_;
  std::optional<Frame> drawn_;
  int preparedVisit_ = 0;
  bool awaitingPictures_ = false;
  std::size_t comingSeen_ = 0;  // of the visit's coming images, all asked for by now
};

}  // namespace kingfall::sdl
