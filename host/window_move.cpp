/*
 * Moves the window by the pointer's whole travel since the press, not step by step, so a skipped
 * motion event loses nothing.
 */
#include "host/window_move.h"

namespace tl {

void WindowMove::Press(ScreenPoint pointer, ScreenPoint window) { press_ = Held{pointer, window, window}; }

std::optional<ScreenPoint> WindowMove::Motion(ScreenPoint pointer, bool held) {
  if (!press_) return std::nullopt;
  if (!held) {
    press_.reset();
    return std::nullopt;
  }
  // Pressed at 100 with the window at 50, a pointer at 110 gives 60.
  const ScreenPoint corner{press_->window.x + pointer.x - press_->pointer.x,
                           press_->window.y + pointer.y - press_->pointer.y};
  if (corner == press_->last) return std::nullopt;
  press_->last = corner;
  return corner;
}

}  // namespace tl
