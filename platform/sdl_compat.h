// SDL3 calls the program relies on, on SDL2, with the behaviour SDL3 documents. Everything
// SDL2 does otherwise than SDL3 is answered here, so no other file reads SDL2's window
// manager information or spells out SDL2-only window flags.
#pragma once

#include <cstdint>

struct SDL_Window;
struct _XDisplay;  // Xlib's Display

namespace tl::sdlcompat {

// SDL_IsMainThread: true on the process's initial thread (where SDL video runs on Linux).
bool IsMainThread();

// Pushes the window's close request (SDL3's SDL_EVENT_WINDOW_CLOSE_REQUESTED; SDL2 calls
// it SDL_WINDOWEVENT_CLOSE), as the window manager's close button would. False when SDL
// refused the event (its error text says why).
bool PushWindowCloseRequested(SDL_Window* window);

// The window's X11 display connection (SDL3's SDL_PROP_WINDOW_X11_DISPLAY_POINTER). Null
// for a null window or one of another video driver (dummy, Wayland, offscreen). Owned by
// SDL; valid while the window lives.
_XDisplay* X11DisplayOf(SDL_Window* window);

// SDL_CreateWindow flags for SDL3's SDL_WINDOW_UTILITY: a utility window kept above the
// others and out of the task bar.
uint32_t UtilityWindowFlags();

}  // namespace tl::sdlcompat
