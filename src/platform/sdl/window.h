#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/core/runtime.h"
#include "platform/process/console.h"
#include "platform/sdl/system_font.h"

namespace kingfall::sdl {

// Neither X11 nor Wayland can be reached, so no window could be seen.
struct NoDisplay : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Gives the windows to come the name by which the desktop ties them to the game's entry in its
// menus, and so to its icon: the class of an X11 window, the app id of a Wayland one. One that the
// user has set stands. To be called before anything else starts a thread.
void nameWindowsAfter(const std::string& entry);

// Where the runtime is drawn, and where its touches come from. Throws if it cannot be opened. A
// picture that cannot be decoded is drawn as nothing, and named on the console.
//
// On the desktop, TERM, INT and HUP end its run, as closing it does (see EndingSignals).
class Window {
 public:
  enum class Kind {
    desktop,
    offscreen,  // needs no display; for taking pictures
  };

  // Says on the console what it cannot do and does without. On the desktop, the window opens at
  // `size`, or smaller and of the same shape where the display's usable area cannot hold that with
  // the window manager's frame, centred there.
  // A test may hold the reading of each picture's file with `beforeReading`, as a file system
  // would.
  Window(Kind kind, const std::string& title, Size size, const std::filesystem::path& assets,
         const SystemFont& font, Console console,
         std::function<void(const std::filesystem::path&)> beforeReading = {});
  ~Window();

  Size pixels() const;

  // What the game does should its connection to the display break, as when the display's server
  // ends or kills the window: at once, from the thread that runs the window, and never to return,
  // since nothing can go on with a connection that Xlib can no longer use. Where it is not set, or
  // returns, the process ends three seconds after the loss at most: with status 1, or by the
  // signal that had asked it to end, should one have come first.
  void whenTheDisplayIsLost(std::function<void()> act);

  // The picture that the desktop shows for the window, once it has been read; until then, it shows
  // one of its own.
  void setIcon(const std::filesystem::path& file);

  // Tells the player something in a box over the window. While the window runs, the game goes on
  // drawing and answering its window, but holds still until the box is closed, and a box that is
  // asked for meanwhile comes after it; the run's end takes them away. One asked for as the run
  // starts waits, as the game plays on, until the window has shown the game's picture, rather than
  // stand over a window still black, or at most ten seconds. Outside a run it waits until the box
  // is closed, or until the process is told to end.
  void tell(const std::string& title, const std::string& text);

  // Plays by the wall clock until the window is closed or the process is told to end, and then
  // takes the window off the screen at once. The game's end may still wait for its last save, and a
  // window that stood there unanswering meanwhile would have the player kill it, and lose the save.
  // Nothing in a run waits for a picture's file: one not yet read is drawn once it comes, and a
  // scene whose first pictures have not come holds still, as under a box, under what the window
  // showed before, until they do. Outside a run, a paint waits for the files of what it draws.
  void run(Runtime& runtime);
  // The two halves of each of run's turns, between which the runtime's frames are played: passes
  // on what has happened to the window and its pointer, and returns false when the game is to end;
  // then shows the present frame, whole wherever the window may have lost or changed its picture.
  // Always with the same runtime.
  bool takeEvents(Runtime& runtime);
  void showFrame(const Runtime& runtime);

  // Queues the present frame's drawing, unless it looks just as the last one drawn. Returns
  // whether it did, and so whether there is anything to present.
  bool paint(const Runtime& runtime);
  // Hands the drawing to the driver.
  void present();
  // How many frames have been handed to the driver so far.
  long framesPresented() const;
  // Whether the window keeps what was drawn from one frame to the next, so that a paint draws
  // only where the picture changed; elsewhere each frame is drawn whole.
  bool keepsFrames() const;
  // Makes the next paint draw all of the window, whether or not anything has changed.
  void invalidate();

  // Draws each picture whole over the ones behind it, with none of the savings, for comparison.
  void drawLayerByLayer(bool layered);
  // The pixels of the file that a picture is drawn from, as the paints so far have loaded it; none
  // where they have not.
  std::optional<Size> texelsOf(const std::string& path) const;

  // Draws the present frame whole into a PNG file.
  void savePicture(const Runtime& runtime, const std::string& file);
  // Writes what the last paint left into a PNG file.
  void saveDrawing(const std::string& file);

 private:
  struct Parts;

  // Whether a box shows, after it has shown the next one that is asked for once the last is gone.
  bool boxShown();
  void showIconOnceRead();

  std::unique_ptr<Parts> parts_;
};

}  // namespace kingfall::sdl
