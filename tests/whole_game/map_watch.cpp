// Stands in for a window manager: maps each window that asks to be mapped, as one would take it on,
// and writes on standard output a line for each, with the class that the window had as it asked,
// which is all that a window manager or a taskbar knows it by from then on. Says "ready" first,
// once it has the screen; fails if another window manager has it.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>

namespace {

bool refused = false;

int onError(Display*, XErrorEvent* error) {
  if (error->request_code == 2) refused = true;  // ChangeWindowAttributes, on the root window
  return 0;
}

}  // namespace

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return EXIT_FAILURE;
  XSetErrorHandler(onError);
  XSelectInput(display, DefaultRootWindow(display), SubstructureRedirectMask);
  XSync(display, False);
  if (refused) return EXIT_FAILURE;
  std::printf("ready\n");
  std::fflush(stdout);
  for (XEvent event; XNextEvent(display, &event) == 0;) {
    if (event.type == MapRequest) {
      const Window window = event.xmaprequest.window;
      XClassHint hint{};
      const bool classed = XGetClassHint(display, window, &hint) != 0;
      std::printf("0x%lx %s\n", window, classed ? hint.res_class : "(none)");
      std::fflush(stdout);
      if (classed) {
        XFree(hint.res_name);
        XFree(hint.res_class);
      }
      XMapWindow(display, window);
    } else if (event.type == ConfigureRequest) {
      const XConfigureRequestEvent& asked = event.xconfigurerequest;
      XWindowChanges changes{
          asked.x,     asked.y,     asked.width, asked.height, asked.border_width,
          asked.above, asked.detail};
      XConfigureWindow(display, asked.window, static_cast<unsigned>(asked.value_mask), &changes);
    }
    XFlush(display);
  }
  return EXIT_SUCCESS;
}
