// SDL3's popup windows on SDL2: a window with SDL_WINDOW_POPUP_MENU, which SDL2's X11 driver
// makes override-redirect, so the X server places it exactly where asked and it never takes
// the keyboard (keys keep arriving at its owner). SDL3 places a popup relative to its parent;
// these functions keep that contract. Main thread.
#pragma once

#include <cstdint>

struct SDL_Window;

namespace tl::sdlcompat {

// SDL3's window flags as SDL3 numbers them. Popup, high pixel density and hidden have the
// same bits in SDL2; SDL2 has no "not focusable".
inline constexpr uint64_t kWindowHidden = 0x8;
inline constexpr uint64_t kWindowHighPixelDensity = 0x2000;
inline constexpr uint64_t kWindowPopupMenu = 0x80000;
inline constexpr uint64_t kWindowMetal = 0x20000000;
inline constexpr uint64_t kWindowNotFocusable = 0x80000000;

// SDL_CreatePopupWindow: a popup at (x, y) of the parent's client area, width × height
// window points, with SDL3's flags. Metal is dropped (frames here are drawn by the CPU and
// presented through an SDL renderer) and so is "not focusable" (an override-redirect window
// never takes focus). Null, with SDL's error text set, on failure.
SDL_Window* CreatePopupWindow(SDL_Window* parent, int x, int y, int width, int height, uint64_t flags);

// SDL_GetWindowPosition / SDL_SetWindowPosition of a popup: relative to its parent. False
// (SDL's error text set) for a window that is no popup of ours.
bool GetPopupPosition(SDL_Window* popup, int* x, int* y);
bool SetPopupPosition(SDL_Window* popup, int x, int y);

}  // namespace tl::sdlcompat
