#include "host/display_scale.h"

#include <cmath>
#include <stdexcept>
#include <unordered_map>

#include "platform/sdl_compat.h"

namespace tl {

DisplayScale DisplayScale::FromSdl(float pixelDensity, float displayScale) {
  if (!std::isfinite(pixelDensity) || !std::isfinite(displayScale) || pixelDensity <= 0 || displayScale <= 0) {
    throw std::runtime_error("SDL: niepoprawna skala interfejsu");
  }
  return DisplayScale{displayScale / pixelDensity, displayScale};
}

namespace {

// The fits of the few windows that have one (form windows on a small screen).
std::unordered_map<SDL_Window*, float>& Fits() {
  static std::unordered_map<SDL_Window*, float> fits;
  return fits;
}

}  // namespace

DisplayScale DisplayScale::ForDisplayOf(SDL_Window* window) {
  return FromSdl(sdlcompat::WindowPixelDensity(window), sdlcompat::WindowDisplayScale(window));
}

DisplayScale DisplayScale::ForWindow(SDL_Window* window) {
  DisplayScale scale = ForDisplayOf(window);
  const auto& fits = Fits();
  if (const auto found = fits.find(window); found != fits.end()) {
    scale.windowScale *= found->second;
    scale.pixelScale *= found->second;
  }
  return scale;
}

void DisplayScale::FitWindow(SDL_Window* window, float fit) {
  if (fit > 0 && fit < 1) {
    Fits()[window] = fit;
  } else {
    Fits().erase(window);
  }
}

}  // namespace tl
