// What the monkey asks of the program's windows through the X server itself: whether the
// program still answers the window manager's ping, and drops of files as a file manager makes
// them (the XDND protocol), which xdotool cannot send.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace monkey {

// Sends the window a _NET_WM_PING and waits up to `bound` for its answer: the program's event
// loop has run since.
bool AnswersPing(const std::string& window, std::chrono::milliseconds bound);

// Drops the files on the window at the screen point (x, y) as a file manager does: false when
// the window does not take them or the drop does not finish within `bound`.
bool DropFiles(const std::string& window, const std::vector<std::string>& paths, int x, int y,
               std::chrono::milliseconds bound);

// A file:// address of a path, every byte but the unreserved ones written as %XX, so a name
// that is no UTF-8 keeps its bytes.
std::string FileUri(const std::string& path);

}  // namespace monkey
