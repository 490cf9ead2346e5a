// The two scales of a window: design units to window coordinates, and to pixels.
#pragma once

struct SDL_Window;

namespace tl {

struct DisplayScale {
  float windowScale = 1;  // the display scale ÷ the window's pixel density
  float pixelScale = 1;   // the display scale itself

  // Throws std::runtime_error "SDL: niepoprawna skala interfejsu" unless both SDL answers
  // are finite and above 0. Main thread.
  static DisplayScale ForWindow(SDL_Window* window);
  // The same rule over given answers.
  static DisplayScale FromSdl(float pixelDensity, float displayScale);
};

}  // namespace tl
