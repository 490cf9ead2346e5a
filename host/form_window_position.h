// Places a form window as its form file asks: where designed, centred on the display, or
// centred on its owner.
#pragma once

#include <cstdint>

#include "core/window_geometry.h"

struct SDL_Window;

namespace ui::fmx {
struct Scene;
}

namespace tl {

// Under Wayland the compositor places windows: logged, nothing done. Then moves the window
// and waits for the window system to apply it. Throws std::runtime_error with SDL's error
// text when a query fails, and what DisplayScale::ForWindow throws. Main thread.
void PositionFormWindow(SDL_Window* window, const ui::fmx::Scene& scene, SDL_Window* owner);

struct WindowOrigin {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const WindowOrigin&) const = default;
};

// Where a window of `size` goes for a position mode other than 0: centred on `reference`,
// halves truncated toward zero.
WindowOrigin CenteredOrigin(const player_core::WindowRect& reference, player_core::PresentationSize size);

}  // namespace tl
