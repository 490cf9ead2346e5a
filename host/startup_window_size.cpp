/*
 * Works out the main window's first size from its display scale, the display's usable area and the
 * window's borders, leaving the final choice to the core's planner.
 */
#include "host/startup_window_size.h"

#include <SDL.h>
#include <cmath>
#include <stdexcept>

#include "host/display_scale.h"

namespace tl {

player_core::PresentationSize StartupDefaultSize(float windowScale) {
  // Each side is rounded to the nearest pixel on its own: a scale of 1.25 gives 880 by 495.
  return {static_cast<int32_t>(std::lround(704.0 * windowScale)),
          static_cast<int32_t>(std::lround(396.0 * windowScale))};
}

player_core::PresentationSize StartupWindowSize(SDL_Window* window) {
  const float scale = DisplayScale::ForWindow(window).windowScale;
  SDL_Rect usable{};
  const int display = SDL_GetWindowDisplayIndex(window);
  if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0) throw std::runtime_error(SDL_GetError());
  const player_core::PresentationSize fallback = StartupDefaultSize(scale);
  player_core::PresentationSize border{0, 0};
  // A borderless window keeps a zero border, so the planner has the whole usable area to fill.
  if ((SDL_GetWindowFlags(window) & SDL_WINDOW_BORDERLESS) == 0) {
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) {
      SDL_Log("Startup size: cannot verify decorated window fit: %s", SDL_GetError());
      return fallback;
    }
    border = {left + right, top + bottom};
  }
  return player_core::PlanStartupWindowSize(fallback, {usable.w, usable.h}, border);
}

}  // namespace tl
