#include "platform/sdl/events.h"

namespace kingfall::sdl {

Events::Events(SDL_Window& window, Runtime& runtime)
    : runtime_(runtime), windowId_(SDL_GetWindowID(&window)) {
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(&window, &width, &height);
  size_ = {static_cast<double>(width), static_cast<double>(height)};
}

bool Events::dispatch() {
  for (SDL_Event event; SDL_PollEvent(&event);) {
    if (!pass(event)) return false;
  }
  return true;
}

void Events::dispatchFetched() {
  for (SDL_Event event;
       SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1;) {
    if (!pass(event)) return;
  }
}

bool Events::pass(const SDL_Event& event) {
  using enum Touch::Phase;
  switch (event.type) {
    case SDL_QUIT:  // as when the last window closed
      return false;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT) {
        onMouse(event.button.state == SDL_PRESSED ? began : ended, event.button.x, event.button.y);
      }
      break;
    case SDL_MOUSEMOTION:
      onMouse(moved, event.motion.x, event.motion.y);
      break;
    case SDL_FINGERDOWN:
      onPointer(event.tfinger.fingerId, began, {event.tfinger.x, event.tfinger.y});
      break;
    case SDL_FINGERMOTION:
      onPointer(event.tfinger.fingerId, moved, {event.tfinger.x, event.tfinger.y});
      break;
    case SDL_FINGERUP:
      onPointer(event.tfinger.fingerId, ended, {event.tfinger.x, event.tfinger.y});
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      onBackground();
      break;
    case SDL_WINDOWEVENT:
      // A close request, as from the window manager's close button. SDL would turn it into a
      // quit only for its last window, and only where its environment lets it.
      if (event.window.event == SDL_WINDOWEVENT_CLOSE && event.window.windowID == windowId_) {
        return false;
      }
      // SDL knows the window's new size as soon as it has fetched the batch, before the events
      // that came earlier in it have been passed on.
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        size_ = {static_cast<double>(event.window.data1), static_cast<double>(event.window.data2)};
      }
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
          event.window.event == SDL_WINDOWEVENT_MINIMIZED) {
        onBackground();
      }
      // Every change to the window may have spoilt what was on it.
      exposed_ = true;
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      exposed_ = true;
      targetsLost_ = true;
      break;
    default:
      break;
  }
  return true;
}

void Events::hold(bool held) {
  if (held && down_) runtime_.touch({Touch::Phase::cancelled, last_});
  if (held) down_ = false;
  held_ = held;
}

void Events::onMouse(Touch::Phase phase, int x, int y) {
  onPointer(std::nullopt, phase, {x / size_.width, y / size_.height});
}

void Events::onPointer(Source source, Touch::Phase phase, Vec2 fraction) {
  const bool ours = phase == Touch::Phase::began ? !down_ : down_ && source == source_;
  if (held_ || !ours) return;
  source_ = source;
  down_ = phase != Touch::Phase::ended;
  last_ = Letterbox{runtime_.screen.content, size_}.toContent(size_.point(fraction.x, fraction.y));
  runtime_.touch({phase, last_});
}

void Events::onBackground() {
  if (down_) runtime_.touch({Touch::Phase::cancelled, last_});
  down_ = false;
  runtime_.data.saveNow();
}

}  // namespace kingfall::sdl
