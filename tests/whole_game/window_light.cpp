// Prints how light an X11 window looks on the screen: the mean of its pixels' grey levels, from 0
// for black to 255 for white. Given a second window, leaves out the part that it covers, as a box
// over the first does.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>

namespace {

struct Area {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  bool holds(int pointX, int pointY) const {
    return pointX >= x && pointX < x + width && pointY >= y && pointY < y + height;
  }
};

// Where the window lies, from the root's corner.
bool areaOf(Display* display, Window window, Area& area) {
  XWindowAttributes attributes{};
  Window child = 0;
  if (XGetWindowAttributes(display, window, &attributes) == 0) return false;
  area.width = attributes.width;
  area.height = attributes.height;
  return XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &area.x, &area.y,
                               &child) != 0;
}

}  // namespace

int main(int argc, char** argv) {
  Display* const display = XOpenDisplay(nullptr);
  if ((argc != 2 && argc != 3) || display == nullptr) return EXIT_FAILURE;
  Area seen;
  Area hidden;
  if (!areaOf(display, std::strtoul(argv[1], nullptr, 0), seen) ||
      (argc == 3 && !areaOf(display, std::strtoul(argv[2], nullptr, 0), hidden))) {
    return EXIT_FAILURE;
  }
  // As the screen shows it, whatever stands over it.
  XImage* const image = XGetImage(display, DefaultRootWindow(display), seen.x, seen.y,
                                  static_cast<unsigned>(seen.width),
                                  static_cast<unsigned>(seen.height), AllPlanes, ZPixmap);
  if (image == nullptr) return EXIT_FAILURE;
  double sum = 0;
  long counted = 0;
  for (int y = 0; y < seen.height; ++y) {
    for (int x = 0; x < seen.width; ++x) {
      if (hidden.holds(seen.x + x, seen.y + y)) continue;
      const unsigned long pixel = XGetPixel(image, x, y);
      sum += ((pixel >> 16 & 0xff) + (pixel >> 8 & 0xff) + (pixel & 0xff)) / 3.0;
      ++counted;
    }
  }
  XDestroyImage(image);
  XCloseDisplay(display);
  if (counted == 0) return EXIT_FAILURE;
  std::printf("%.0f\n", sum / static_cast<double>(counted));
  return EXIT_SUCCESS;
}
