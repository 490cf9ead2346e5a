// The main window's size before it is first shown.
#pragma once

#include "core/window_geometry.h"

struct SDL_Window;

namespace tl {

// 704 × 396 design units at the window's scale, doubled where the display leaves room with
// the window's borders. Throws std::runtime_error with SDL's error text when the display's
// usable area cannot be read, and what DisplayScale::ForWindow throws. A border size SDL
// cannot report is logged and the default kept. Main thread.
player_core::PresentationSize StartupWindowSize(SDL_Window* window);

// The default size the start-up planning begins from, for a window scale.
player_core::PresentationSize StartupDefaultSize(float windowScale);

}  // namespace tl
