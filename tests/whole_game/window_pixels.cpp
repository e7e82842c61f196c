// Prints a checksum of the pixels of a part of an X11 window, as the screen shows it, so that a
// script can tell when the game has drawn something anew:
//   window-pixels WINDOW X Y WIDTH HEIGHT

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

int main(int argc, char** argv) {
  Display* const display = XOpenDisplay(nullptr);
  if (argc != 6 || display == nullptr) return EXIT_FAILURE;
  const Window window = std::strtoul(argv[1], nullptr, 0);
  const int x = std::atoi(argv[2]);
  const int y = std::atoi(argv[3]);
  const int width = std::atoi(argv[4]);
  const int height = std::atoi(argv[5]);
  if (width <= 0 || height <= 0) return EXIT_FAILURE;
  XImage* const image = XGetImage(display, window, x, y, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image == nullptr) return EXIT_FAILURE;
  // FNV-1a, over each pixel's red, green and blue.
  std::uint64_t sum = 14695981039346656037ULL;
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      const unsigned long pixel = XGetPixel(image, column, row);
      for (const int shift : {16, 8, 0}) {
        sum = (sum ^ (pixel >> shift & 0xffU)) * 1099511628211ULL;
      }
    }
  }
  XDestroyImage(image);
  XCloseDisplay(display);
  std::printf("%016llx\n", static_cast<unsigned long long>(sum));
  return EXIT_SUCCESS;
}
