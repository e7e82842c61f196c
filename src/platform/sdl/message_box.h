#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

#include "platform/process/descriptor.h"

namespace kingfall::sdl {

// The first argument with which the game's program starts anew to show a box, and nothing else.
inline constexpr std::string_view messageBoxMode = "--message-box";

// The game's handle on a box that tells the player something, shown by a program of its own: the
// game's, started anew in the box's mode. It shares no connection to the
// display, no open file and no lock with the game, and its window has the class that the game's
// windows have. It goes when it is closed, by its button, by Escape or by the window manager, or at
// once when the game ends in any way: it leaves at the end of a pipe that only the game holds, and
// leaving ends it (see leave), whatever keeps the game's descriptors open.
class MessageBox {
 public:
  // Over the X11 window `parent`, where there is one. A box that cannot be started is closed at
  // once. The box ends with the thread that makes it, so that one must live while it shows.
  MessageBox(const std::string& title, const std::string& text, unsigned long parent = 0);
  MessageBox(const MessageBox&) = delete;
  MessageBox& operator=(const MessageBox&) = delete;
  // Takes it off the screen, if it is still there.
  ~MessageBox();

  // Whether it is still on the screen. Never waits.
  bool shown();

 private:
  pid_t process_ = -1;
  Descriptor toBox_;  // the pipe at whose end the box leaves
};

// Shows a box and waits until it is closed, or until `ending`, asked a few times a second, says
// that the game is to end. Needs no window of the game's, so it serves before one is open.
void showMessageBox(const std::string& title, const std::string& text,
                    const std::function<bool()>& ending = {});

}  // namespace kingfall::sdl
