#include "host/display_scale.h"

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <cstring>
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

// The desktop's scale as last asked, kept in the window itself so that it goes with it:
// the answer's bits beside the count of changes it was asked after. The frame loop asks
// twice a pass, and every pointer event asks; the answer reads the environment and the X
// server's resources.
constexpr char kAskedScale[] = "tl.desktop_scale";
static_assert(sizeof(uintptr_t) >= 8, "the answer and its count share a pointer's bits");
uint32_t changes = 1;  // never 0: no answer kept packs to null

void* Packed(float scale) {
  uint32_t bits = 0;
  std::memcpy(&bits, &scale, sizeof bits);
  return reinterpret_cast<void*>(static_cast<uintptr_t>(changes) << 32 | bits);
}

bool Unpacked(const void* packed, float& scale) {
  const auto value = reinterpret_cast<uintptr_t>(packed);
  if (value >> 32 != changes) return false;
  const auto bits = static_cast<uint32_t>(value);
  std::memcpy(&scale, &bits, sizeof scale);
  return true;
}

}  // namespace

float DisplayScale::DesktopScale(SDL_Window* window) {
  if (window == nullptr) return 0;
  float scale = 0;
  if (Unpacked(SDL_GetWindowData(window, kAskedScale), scale)) return scale;
  scale = sdlcompat::WindowDisplayScale(window);
  if (scale > 0) SDL_SetWindowData(window, kAskedScale, Packed(scale));
  return scale;
}

void DisplayScale::NoteEvent(const SDL_Event& event) {
  bool changing = event.type == SDL_DISPLAYEVENT;
  if (event.type == SDL_WINDOWEVENT) {
    switch (event.window.event) {
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_MOVED:
      case SDL_WINDOWEVENT_RESIZED:
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_DISPLAY_CHANGED: changing = true; break;
      default: break;
    }
  }
  // Every window asks again: one that moved may have taken another along (a form over the
  // main window).
  if (changing && ++changes == 0) changes = 1;
}

DisplayScale DisplayScale::ForDisplayOf(SDL_Window* window) {
  return FromSdl(sdlcompat::WindowPixelDensity(window), DesktopScale(window));
}

DisplayScale DisplayScale::ForWindow(SDL_Window* window) { return WithFitOf(window, ForDisplayOf(window)); }

DisplayScale DisplayScale::WithFitOf(SDL_Window* window, DisplayScale display) {
  const auto& fits = Fits();
  if (const auto found = fits.find(window); found != fits.end()) {
    display.windowScale *= found->second;
    display.pixelScale *= found->second;
  }
  return display;
}

void DisplayScale::FitWindow(SDL_Window* window, float fit) {
  if (fit > 0 && fit < 1) {
    Fits()[window] = fit;
  } else {
    Fits().erase(window);
  }
}

}  // namespace tl
