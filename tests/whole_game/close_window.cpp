// Asks an X11 window to close, as a window manager does when its close button is clicked; or, given
// --by-manager first, asks the window manager to close it, as a taskbar does.

#include <X11/Xlib.h>

#include <cstdlib>
#include <string_view>

int main(int argc, char** argv) {
  Display* display = XOpenDisplay(nullptr);
  const bool byManager = argc == 3 && std::string_view{argv[1]} == "--by-manager";
  if (argc != 2 + (byManager ? 1 : 0) || !display) return EXIT_FAILURE;

  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = std::strtoul(argv[argc - 1], nullptr, 0);
  event.xclient.format = 32;
  if (byManager) {
    event.xclient.message_type = XInternAtom(display, "_NET_CLOSE_WINDOW", False);
    event.xclient.data.l[1] = 2;  // from a pager or taskbar
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
  } else {
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
  }
  XCloseDisplay(display);
  return EXIT_SUCCESS;
}
