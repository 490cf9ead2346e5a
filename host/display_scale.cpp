#include "host/display_scale.h"

#include <cmath>
#include <stdexcept>

#include "platform/sdl_compat.h"

namespace tl {

DisplayScale DisplayScale::FromSdl(float pixelDensity, float displayScale) {
  if (!std::isfinite(pixelDensity) || !std::isfinite(displayScale) || pixelDensity <= 0 || displayScale <= 0) {
    throw std::runtime_error("SDL: niepoprawna skala interfejsu");
  }
  return DisplayScale{displayScale / pixelDensity, displayScale};
}

DisplayScale DisplayScale::ForWindow(SDL_Window* window) {
  return FromSdl(sdlcompat::WindowPixelDensity(window), sdlcompat::WindowDisplayScale(window));
}

}  // namespace tl
