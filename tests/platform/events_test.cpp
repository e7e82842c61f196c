/*
 * Pushes SDL events into the queue and checks what they do to a running level. The helpers turn a
 * point of the game's content into the window's coordinates, then dispatch the event and play one
 * frame so that it takes effect. Most tests aim at a lever on the player's turn: a tap that gets
 * through switches the controls off, and one that is ignored leaves them on.
 */
#include "platform/sdl/events.h"

#include "platform/sdl/handles.h"
#include "support/playthrough.h"

namespace kingfall {
namespace {

// The content is 570 by 320, so this window has a margin of 80 pixels above and below it.
constexpr Size pixels{1140, 800};

class WindowEvents : public testing::Test {
 protected:
  // Static, because it runs while the members are still being initialised. The dummy driver needs
  // no display, and the hint must be set before SDL starts, which is when the driver is chosen.
  static SDL_Window* openWindow() {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_Init(SDL_INIT_VIDEO);
    return SDL_CreateWindow("", 0, 0, 570, 400, 0);  // two pixels to a point
  }

  void TearDown() override {
    // The members outlive this function, so the window has to be destroyed here, while SDL is
    // still running.
    window.reset();
    SDL_Quit();
  }

  void send(SDL_Event event) {
    SDL_PushEvent(&event);
    events.dispatch(pixels);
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

  // The order of the members matters: the events refer to the window and to the game's runtime,
  // and the lever is found by playing on to the player's turn.
  sdl::Handle<SDL_Window, SDL_DestroyWindow> window{openWindow()};
  Playthrough game{"level2"};
  sdl::Events events{*window, game.runtime()};
  Vec2 lever = game.awaitTurn().find("sword_small").screen;
};

TEST_F(WindowEvents, OnlyTheLeftButtonIsAFinger) {
  for (const Uint8 button : {SDL_BUTTON_RIGHT, SDL_BUTTON_LEFT}) {
    mouse(SDL_MOUSEBUTTONDOWN, button, lever);
    mouse(SDL_MOUSEBUTTONUP, button, lever);
    // The right button comes first and leaves the controls on; the left one then switches them
    // off.
    EXPECT_EQ(game.controlsOn(), button == SDL_BUTTON_RIGHT);
  }
}

TEST_F(WindowEvents, WhileAFingerIsDownOtherFingersAndTheMouseAreIgnored) {
  finger(SDL_FINGERDOWN, 1, lever);
  finger(SDL_FINGERDOWN, 2, lever);
  finger(SDL_FINGERUP, 2, lever);
  mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, lever);
  mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, lever);
  // A whole tap by the second finger and one by the mouse have passed without effect. The lever
  // answers when the first finger, which holds the touch, goes up.
  EXPECT_TRUE(game.controlsOn());
  finger(SDL_FINGERUP, 1, lever);
  EXPECT_FALSE(game.controlsOn());
}

TEST_F(WindowEvents, LosingTheFocusCancelsTheTouch) {
  mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, lever);
  send({.window = {.type = SDL_WINDOWEVENT, .event = SDL_WINDOWEVENT_FOCUS_LOST}});
  // The touch was cancelled with the focus, so this release ends nothing and makes no tap.
  mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, lever);
  EXPECT_TRUE(game.controlsOn());
}

TEST_F(WindowEvents, WhateverHappensToTheWindowCallsForTheScreenToBeDrawnAfresh) {
  events.dispatch(pixels);  // whatever the new window has had
  EXPECT_TRUE(events.exposed()) << "a new window";
  // Asking clears the answer, so each happening is reported once.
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
  // Changes to the window ask for a new drawing only; the reset below reports lost textures as
  // well.
  EXPECT_FALSE(events.targetsLost()) << "the textures are whole";
  send({.type = SDL_RENDER_TARGETS_RESET});
  EXPECT_TRUE(events.exposed()) << "lost textures";
  EXPECT_TRUE(events.targetsLost());
}

}  // namespace
}  // namespace kingfall
