// What the monkey asks of the program's windows through the X server itself: whether the
// program still answers the window manager's ping, and drops of files as a file manager makes
// them (the XDND protocol), which xdotool cannot send.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "tests/app/tolvane_program.h"

namespace monkey {

// Sends the window a _NET_WM_PING and waits up to `bound` for its answer: the program's event
// loop has run since.
bool AnswersPing(const std::string& window, std::chrono::milliseconds bound);

// Drops the files on the window at the screen point (x, y) as a file manager does: false when
// the window does not take them or the drop does not finish within `bound`.
bool DropFiles(const std::string& window, const std::vector<std::string>& paths, int x, int y,
               std::chrono::milliseconds bound);

// Asked of the X server directly, which a busy machine answers far sooner than a helper
// program it has to start: the window's inside on the screen and whether it is shown; nullopt
// when the window is gone.
struct WindowState {
  test::WindowGeometry area;
  bool viewable = false;
};
std::optional<WindowState> StateOf(const std::string& window);
struct ScreenPoint {
  int x = 0, y = 0;
};
ScreenPoint PointerNow();
// The whole screen as RGB bytes.
test::Screenshot ShootScreen();

// A file:// address of a path, every byte but the unreserved ones written as %XX, so a name
// that is no UTF-8 keeps its bytes.
std::string FileUri(const std::string& path);

}  // namespace monkey
