#include "platform/sdl/events.h"

#include "platform/sdl/handles.h"
#include "support/playthrough.h"

namespace kingfall {
namespace {

SDL_Window* openWindow(Size points) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  SDL_Init(SDL_INIT_VIDEO);
  return SDL_CreateWindow("", 0, 0, static_cast<int>(points.width), static_cast<int>(points.height),
                          0);
}

void pushClick(Vec2 at) {
  for (const auto type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    const Uint8 state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    SDL_Event event{.button = {.type = type,
                               .button = SDL_BUTTON_LEFT,
                               .state = state,
                               .x = static_cast<int>(at.x),
                               .y = static_cast<int>(at.y)}};
    SDL_PushEvent(&event);
  }
}

class WindowEvents : public testing::Test {
 protected:
  void TearDown() override {
    window.reset();
    SDL_Quit();
  }

  void send(SDL_Event event) {
    SDL_PushEvent(&event);
    events.dispatch();
    game.frames(1);
  }

  void mouse(SDL_EventType type, Uint8 button, Vec2 at) {
    const Uint8 state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    send({.button = {.type = type,
                     .button = button,
                     .state = state,
                     .x = static_cast<int>(at.x),
                     .y = static_cast<int>(at.y) + 40}});
  }

  void finger(SDL_EventType type, SDL_FingerID id, Vec2 at) {
    send({.tfinger = {.type = type,
                      .fingerId = id,
                      .x = static_cast<float>(at.x / 570),
                      .y = static_cast<float>((at.y + 40) / 400)}});
  }

  // The content is 570 by 320, so this window has a margin of 40 points above and below it.
  sdl::Handle<SDL_Window, SDL_DestroyWindow> window{openWindow({570, 400})};
  Playthrough game{"level2"};
  sdl::Events events{*window, game.runtime()};
  Vec2 lever = game.awaitTurn().find("sword_small").screen;
};

TEST_F(WindowEvents, OnlyTheLeftButtonIsAFinger) {
  for (const Uint8 button : {SDL_BUTTON_RIGHT, SDL_BUTTON_LEFT}) {
    mouse(SDL_MOUSEBUTTONDOWN, button, lever);
    mouse(SDL_MOUSEBUTTONUP, button, lever);
    EXPECT_EQ(game.controlsOn(), button == SDL_BUTTON_RIGHT);
  }
}

TEST_F(WindowEvents, WhileAFingerIsDownOtherFingersAndTheMouseAreIgnored) {
  finger(SDL_FINGERDOWN, 1, lever);
  finger(SDL_FINGERDOWN, 2, lever);
  finger(SDL_FINGERUP, 2, lever);
  mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, lever);
  mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, lever);
  EXPECT_TRUE(game.controlsOn());
  finger(SDL_FINGERUP, 1, lever);
  EXPECT_FALSE(game.controlsOn());
}

TEST_F(WindowEvents, LosingTheFocusCancelsTheTouch) {
  mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, lever);
  send({.window = {.type = SDL_WINDOWEVENT, .event = SDL_WINDOWEVENT_FOCUS_LOST}});
  mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, lever);
  EXPECT_TRUE(game.controlsOn());
}

// As under a box: the touch that was down goes, and the pointer touches nothing until it is let go.
TEST_F(WindowEvents, WhileHeldTheTouchIsCancelledAndNoneComes) {
  mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, lever);
  events.hold(true);
  mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, lever);
  EXPECT_TRUE(game.controlsOn()) << "the lever was let go as the box came";
  mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, lever);
  mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, lever);
  EXPECT_TRUE(game.controlsOn()) << "a touch came under the box";
  events.hold(false);
  mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, lever);
  mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, lever);
  EXPECT_FALSE(game.controlsOn());
}

TEST_F(WindowEvents, WhateverHappensToTheWindowCallsForTheScreenToBeDrawnAfresh) {
  events.dispatch();  // whatever the new window has had
  EXPECT_TRUE(events.exposed()) << "a new window";
  EXPECT_FALSE(events.exposed());
  mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, lever);
  EXPECT_FALSE(events.exposed()) << "a touch";
  EXPECT_FALSE(events.targetsLost());

  for (const Uint8 happening : {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_RESIZED,
                                SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED}) {
    send({.window = {.type = SDL_WINDOWEVENT, .event = happening}});
    EXPECT_TRUE(events.exposed()) << int{happening};
    EXPECT_FALSE(events.exposed()) << int{happening};
  }
  EXPECT_FALSE(events.targetsLost()) << "the textures are whole";
  send({.type = SDL_RENDER_TARGETS_RESET});
  EXPECT_TRUE(events.exposed()) << "lost textures";
  EXPECT_TRUE(events.targetsLost());
}

// SDL makes a quit of a close request only for its last window, and only where its environment lets
// it: there the game played on, whatever the player's window manager asked of it.
TEST_F(WindowEvents, AClosingOfTheGamesWindowOrAQuitEndsTheGame) {
  const Uint32 ours = SDL_GetWindowID(window.get());
  const auto happened = [](Uint32 window, Uint8 happening) {
    return SDL_Event{.window = {.type = SDL_WINDOWEVENT, .windowID = window, .event = happening}};
  };
  struct Case {
    const char* what;
    SDL_Event event;
    bool ends;
  };
  for (auto [what, event, ends] : {
           Case{"its window closed", happened(ours, SDL_WINDOWEVENT_CLOSE), true},
           Case{"another closed", happened(ours + 1, SDL_WINDOWEVENT_CLOSE), false},
           Case{"its window hidden", happened(ours, SDL_WINDOWEVENT_HIDDEN), false},
           Case{"a quit", {.type = SDL_QUIT}, true},
       }) {
    events.dispatch();
    SDL_PushEvent(&event);
    EXPECT_EQ(!events.dispatch(), ends) << what;
  }
}

// A busy frame can fetch a resize and a click in one batch of events, in either order. The click is
// placed by the size that the window had when it came: at 1140 by 640, a resize to 600 by 900 and
// a click on Help once opened the scores.
TEST(WindowEventsInOneBatch, EachClickIsPlacedByTheSizeOfTheWindowWhenItCame) {
  constexpr Size wide{1140, 640};
  constexpr Size tall{600, 900};
  for (const bool clickFirst : {true, false}) {
    SCOPED_TRACE(clickFirst ? "a click, then a resize" : "a resize, then a click");
    const sdl::Handle<SDL_Window, SDL_DestroyWindow> window{openWindow(wide)};
    {
      Playthrough game{"mainmenu"};
      sdl::Events events{*window, game.runtime()};
      const Vec2 help = game.find("helpButton").screen;
      const auto onHelp = [&](Size size) {
        return Letterbox{game.runtime().screen.content, size}.toPixels(help);
      };
      if (clickFirst) pushClick(onHelp(wide));
      SDL_SetWindowSize(window.get(), static_cast<int>(tall.width), static_cast<int>(tall.height));
      if (!clickFirst) pushClick(onHelp(tall));
      events.dispatch();
      game.frames(1);
      EXPECT_TRUE(game.shows("selection_bg2")) << "the help opened";
      EXPECT_FALSE(game.shows("buttontwo")) << "nor the scores";
    }
    SDL_Quit();
  }
}

}  // namespace
}  // namespace kingfall
