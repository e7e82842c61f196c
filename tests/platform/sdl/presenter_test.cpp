#include "platform/sdl/presenter.h"

#include "platform/sdl/handles.h"
#include "support/playthrough.h"

namespace kingfall {
namespace {

// A copy of part of the window that the display refuses must not end the game: from then on
// frames are shown whole, and the console hears of it once.
TEST(DrawingInAWindow, ACopyThatTheDisplayRefusesTurnsCopyingOffAndIsSaidOnce) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
  {
    const sdl::Handle<SDL_Window, SDL_DestroyWindow> window{
        SDL_CreateWindow("Presenter", 0, 0, 300, 200, 0)};
    const sdl::Handle<SDL_Renderer, SDL_DestroyRenderer> renderer{
        SDL_CreateRenderer(window.get(), -1, 0)};
    std::vector<std::string> console;
    sdl::Presenter presenter{*window, *renderer,
                             [&](const std::string& line) { console.push_back(line); }};
    ASSERT_TRUE(presenter.keepsFrames()) << "software OpenGL under X11 keeps the picture";
    using enum sdl::Presenter::Shown;
    constexpr Size size{300, 200};

    SDL_RenderClear(renderer.get());
    EXPECT_EQ(presenter.show({{0, 10, 100, 50}}, size), asDrawn);
    EXPECT_TRUE(presenter.keepsFrames());

    // The driver fits its buffer to the window only when a frame is swapped, so a window that
    // grows meanwhile has parts at its top that the buffer lacks.
    constexpr Size taller{300, 260};
    SDL_SetWindowSize(window.get(), 300, 260);
    SDL_RenderClear(renderer.get());
    const SDL_Rect top{10, 0, 100, 50};
    EXPECT_EQ(presenter.show({top}, taller), spoilt);
    EXPECT_FALSE(presenter.keepsFrames());
    EXPECT_EQ(presenter.show({top}, taller), asDrawn) << "shown whole";
    EXPECT_EQ(console.size(), 1U);
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace kingfall
