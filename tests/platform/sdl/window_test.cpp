#include "platform/sdl/window.h"

#include <SDL.h>

#include <csignal>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "platform/process/ending_signals.h"
#include "support/playthrough.h"

namespace kingfall {
namespace {

// SDL's id for the window of this title.
Uint32 idOf(std::string_view title) {
  for (Uint32 id = 1; id < 64; ++id) {
    SDL_Window* const window = SDL_GetWindowFromID(id);
    if (window && title == SDL_GetWindowTitle(window)) return id;
  }
  throw std::runtime_error{"no such window"};
}

void push(SDL_Event event) {
  SDL_PushEvent(&event);
}

// The loop fetches what came in one batch: a tap on the sound button, and then what ends the game.
// However the run ends, the tap is acted on before it returns, and so before the game saves. (The
// run draws, and its name says so, since the driver never frees all that it allocates.)
TEST(DrawingUntilTheRunEnds, ATapThatCameWithTheEndCounts) {
  struct Case {
    const char* what;
    std::function<void(Uint32 window)> end;
  };
  std::optional<EndingSignals> signals;
  for (const auto& [what, end] : {
           Case{"a close request",
                [](Uint32 window) {
                  push({.window = {.type = SDL_WINDOWEVENT,
                                   .windowID = window,
                                   .event = SDL_WINDOWEVENT_CLOSE}});
                }},
           Case{"a quit", [](Uint32 /*window*/) { push({.type = SDL_QUIT}); }},
           Case{"a signal",
                [&signals](Uint32 /*window*/) {
                  signals.emplace();
                  std::raise(SIGTERM);
                }},
       }) {
    SCOPED_TRACE(what);
    Playthrough game{"mainmenu"};
    sdl::Window& window = game.window();
    // The batch holds only what this sends, whatever SDL kept from before.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    const Vec2 at = Letterbox{game.runtime().screen.content, window.pixels()}.toPixels(
        game.find("soundBtn").screen);
    for (const auto type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      push({.button = {.type = type,
                       .button = SDL_BUTTON_LEFT,
                       .state = static_cast<Uint8>(type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED
                                                                               : SDL_RELEASED),
                       .x = static_cast<int>(at.x),
                       .y = static_cast<int>(at.y)}});
    }
    end(idOf("Playtest"));
    window.run(game.runtime());
    EXPECT_EQ(game.data().get("volume"), 0) << "the sound is still on";
  }
  // A new one forgets the signal, which would end every run after this.
  signals.emplace();
}

}  // namespace
}  // namespace kingfall
