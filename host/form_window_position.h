// Places a form window as its form file asks: where designed, centred on the display, or
// centred on its owner, always inside the display's usable area as far as it fits; and the
// scale at which a form fits that area.
#pragma once

#include <cstdint>

#include "core/window_geometry.h"

struct SDL_Window;

namespace ui::fmx {
struct Scene;
}

namespace tl {

// Under Wayland the compositor places windows: logged, nothing done. Then moves the window,
// pulled inside the usable area with its borders where the place asked for would leave part
// of it outside, and waits for the window system to apply it. Throws std::runtime_error
// with SDL's error text when a query fails, and what DisplayScale::ForWindow throws. Main
// thread.
void PositionFormWindow(SDL_Window* window, const ui::fmx::Scene& scene, SDL_Window* owner);

// The window scale a form window is drawn at: that of its display, or less where the form's
// design size would not fit the display's usable area with the window's borders (as SDL
// knows them: none before the window first showed). Throws std::runtime_error with SDL's
// error text when the usable area cannot be had, and what DisplayScale throws. Main thread.
float FormWindowScale(SDL_Window* window, const ui::fmx::Scene& scene);

// The window's decoration: left + right and top + bottom, (0, 0) when SDL knows none.
player_core::PresentationSize WindowBorders(SDL_Window* window);

struct WindowOrigin {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const WindowOrigin&) const = default;
};

// Where a window of `size` goes for a position mode other than 0: centred on `reference`,
// halves truncated toward zero.
WindowOrigin CenteredOrigin(const player_core::WindowRect& reference, player_core::PresentationSize size);

// `origin` (of the inside of a window of `size`) moved as little as needed for the window
// with its borders to lie inside `usable`; where it is larger, its top-left corner with the
// borders at the area's top-left.
struct WindowFrame {
  int32_t left = 0, top = 0, right = 0, bottom = 0;  // border widths
};
WindowOrigin OriginInside(WindowOrigin origin, player_core::PresentationSize size, const WindowFrame& frame,
                          const player_core::WindowRect& usable);

}  // namespace tl
