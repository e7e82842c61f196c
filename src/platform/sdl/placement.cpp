#include "platform/sdl/placement.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <span>
#include <string_view>
#include <thread>

// Last, for the macros that it defines.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace kingfall::sdl {
namespace {

using namespace std::chrono_literals;

// A property of a window as a list of 32-bit values, which Xlib hands over as longs.
class Property {
 public:
  Property(Display* display, ::Window window, Atom name, Atom type) {
    Atom actualType = 0;
    int format = 0;
    unsigned long after = 0;
    if (XGetWindowProperty(display, window, name, 0, 1024, False, type, &actualType, &format,
                           &count_, &after, &data_) != Success ||
        actualType != type || format != 32) {
      count_ = 0;
    }
  }
  Property(const Property&) = delete;
  Property& operator=(const Property&) = delete;
  ~Property() {
    if (data_) XFree(data_);
  }

  std::span<const long> values() const { return {reinterpret_cast<const long*>(data_), count_}; }

 private:
  unsigned char* data_ = nullptr;
  unsigned long count_ = 0;
};

// A window manager that can say so sets the frame on a window that asks, which need never show.
Frame askFrame(Display* display) {
  const ::Window root = DefaultRootWindow(display);
  const Atom request = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
  const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
  const Property supported{display, root, XInternAtom(display, "_NET_SUPPORTED", False), XA_ATOM};
  if (std::ranges::find(supported.values(), static_cast<long>(request)) ==
      supported.values().end()) {
    return {};
  }

  const ::Window asking = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = asking;
  event.xclient.message_type = request;
  event.xclient.format = 32;
  XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  Frame frame;
  // The answer comes as soon as the window manager reads the request; one that never answers holds
  // up the start by this much.
  for (auto waited = 0ms; waited < 250ms; waited += 5ms) {
    const Property found{display, asking, extents, XA_CARDINAL};
    if (const auto sides = found.values(); sides.size() == 4) {
      frame = {.left = static_cast<int>(sides[0]),
               .right = static_cast<int>(sides[1]),
               .top = static_cast<int>(sides[2]),
               .bottom = static_cast<int>(sides[3])};
      break;
    }
    std::this_thread::sleep_for(5ms);
  }
  XDestroyWindow(display, asking);
  return frame;
}

}  // namespace

Frame frameToCome() {
  if (std::string_view{SDL_GetCurrentVideoDriver()} != "x11") return {};
  Display* display = XOpenDisplay(nullptr);
  if (!display) return {};
  const Frame frame = askFrame(display);
  XCloseDisplay(display);
  return frame;
}

SDL_Rect placeWithin(const SDL_Rect& usable, Size largest, const Frame& frame) {
  const int width = static_cast<int>(std::lround(largest.width));
  const int height = static_cast<int>(std::lround(largest.height));
  const int roomWidth = usable.w - frame.left - frame.right;
  const int roomHeight = usable.h - frame.top - frame.bottom;
  SDL_Rect place{0, 0, width, height};
  if (roomWidth < width || roomHeight < height) {
    // The side that runs out of room first is as long as the room, and the other rounds down.
    if (static_cast<long>(roomWidth) * height <= static_cast<long>(roomHeight) * width) {
      place.w = roomWidth;
      place.h = static_cast<int>(static_cast<long>(roomWidth) * height / width);
    } else {
      place.h = roomHeight;
      place.w = static_cast<int>(static_cast<long>(roomHeight) * width / height);
    }
    place.w = std::max(place.w, 1);
    place.h = std::max(place.h, 1);
  }
  place.x = usable.x + (usable.w - place.w - frame.left - frame.right) / 2;
  place.y = usable.y + (usable.h - place.h - frame.top - frame.bottom) / 2;
  return place;
}

}  // namespace kingfall::sdl
