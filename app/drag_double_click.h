// The hit test calls the video of the borderless main window draggable, so on X11 the window
// system takes a left-button press there for a window drag: SDL reports only that such a
// press happened and never delivers the press, let alone its double click. Two such presses
// close in time and place, off the resize border (kResizeBorder), are the double click on
// the video. Main thread.
#pragma once

#include <cstdint>
#include <optional>

namespace tl::app {

class DragDoubleClick {
 public:
  // The presses of one double click: SDL's default double-click time and radius.
  static constexpr uint64_t kIntervalMs = 500;
  static constexpr float kRadius = 32;

  // A press the window system took, at `nowMs`, with the pointer at (x, y) in a window of
  // width × height (UI units). True when it completes a double click on the video; the
  // press after that starts a new one.
  bool Press(uint64_t nowMs, float x, float y, float width, float height);

 private:
  struct Point {
    uint64_t ms;
    float x, y;
  };
  std::optional<Point> first_;
};

}  // namespace tl::app
