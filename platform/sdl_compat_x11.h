// What SDL3 does for a window through the X server that SDL2 leaves to us: the window's X11
// id, and the size hints (minimum size and aspect ratio) that SDL3's
// SDL_SetWindowAspectRatio sets. The only place besides sdl_compat.cpp that speaks Xlib to
// SDL's windows. Main thread.
#pragma once

#include <cstdint>

struct SDL_Window;

namespace tl::sdlcompat {

// The window's X11 id (SDL3's SDL_PROP_WINDOW_X11_WINDOW_NUMBER); 0 for a null window or
// one of another video driver.
uint64_t X11WindowId(SDL_Window* window);

// Locks the window's aspect ratio (width ÷ height) between the two values in the window
// manager's normal hints, keeping every other hint SDL set there. SDL2 rewrites those hints
// whenever it changes the minimum or maximum size or the resizable flag, so callers apply
// the lock after each such change. Values that are not positive and finite remove the
// lock. False when the window is not an X11 window or the hints cannot be read.
bool SetX11AspectRatio(SDL_Window* window, float min_aspect, float max_aspect);

}  // namespace tl::sdlcompat
