/*
 * Pairs presses through one remembered press, which a press on the border clears.
 */
#include "app/drag_double_click.h"

#include <cmath>

#include "host/window_hit_test.h"

namespace tl::app {

bool DragDoubleClick::Press(uint64_t nowMs, float x, float y, float width, float height) {
  const bool onVideo =
      x >= kResizeBorder && y >= kResizeBorder && x < width - kResizeBorder && y < height - kResizeBorder;
  if (!onVideo) {
    first_.reset();
    return false;
  }
  if (first_ && nowMs - first_->ms <= kIntervalMs && std::hypot(x - first_->x, y - first_->y) <= kRadius) {
    first_.reset();
    return true;
  }
  // A late or distant press starts the next pair: at 0, 600 and 900 ms, the third completes.
  first_ = Point{nowMs, x, y};
  return false;
}

}  // namespace tl::app
