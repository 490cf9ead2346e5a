// The two scales of a window: design units to window coordinates, and to pixels.
#pragma once

struct SDL_Window;
union SDL_Event;

namespace tl {

struct DisplayScale {
  float windowScale = 1;  // the display scale ÷ the window's pixel density
  float pixelScale = 1;   // the display scale itself

  // Throws std::runtime_error "SDL: niepoprawna skala interfejsu" unless both SDL answers
  // are finite and above 0. Main thread. The scales the window is drawn at: those of its
  // display times the window's fit (below).
  static DisplayScale ForWindow(SDL_Window* window);
  // The scales of the window's display alone, before any fit.
  static DisplayScale ForDisplayOf(SDL_Window* window);
  // The scales of the window's display already asked (ForDisplayOf), with the window's fit.
  static DisplayScale WithFitOf(SDL_Window* window, DisplayScale display);
  // The scale the desktop asks for on the window's display (sdlcompat::WindowDisplayScale):
  // asked of the window system at the window's first query and again only after NoteEvent
  // saw something that may change it; the answer in between. 0 for a null window. Main
  // thread.
  static float DesktopScale(SDL_Window* window);
  // Every event the main loop takes: a window shown, moved, resized or gone to another
  // display, or a display added, removed or turned, has the desktop's scale asked anew.
  static void NoteEvent(const SDL_Event& event);
  // A window of fixed design size that would not fit the screen at its display's scale is
  // drawn smaller: both of its scales are multiplied by `fit` (above 0, at most 1) from now
  // on; 1 (or any value outside that range) drops the fit. The window's owner drops it
  // before the window goes. Main thread.
  static void FitWindow(SDL_Window* window, float fit);
  // The same rule over given answers.
  static DisplayScale FromSdl(float pixelDensity, float displayScale);
};

}  // namespace tl
