#include "host/sdl_window_behavior.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "core/osd_controller.h"
#include "core/window_geometry.h"
#include "host/display_scale.h"
#include "host/shared_fmx_ui.h"
#include "host/window_hit_test.h"
#include "platform/sdl_compat.h"
#include "platform/sdl_compat_x11.h"

namespace tl {
namespace {

constexpr float kSame = 0.0001f;
// The window states that change how the window manager treats the size hints.
constexpr uint32_t kWindowStates = SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MAXIMIZED |
                                   SDL_WINDOW_MINIMIZED | SDL_WINDOW_SHOWN | SDL_WINDOW_HIDDEN;

void Require(bool ok, const char* step) {
  if (!ok) throw std::runtime_error(std::string(step) + ": " + SDL_GetError());
}

bool PositiveFinite(float value) { return std::isfinite(value) && value > 0; }

bool FullscreenOrMaximized(SDL_Window* window) {
  return sdlcompat::IsFullscreen(window) || (SDL_GetWindowFlags(window) & SDL_WINDOW_MAXIMIZED) != 0;
}

// Whether the left button is down, with the pointer on the screen, as the X server has them
// now: a window that moves with the pointer keeps the pointer at one place in it, and SDL
// reports no motion for that. Not held when the server cannot tell.
bool LeftHeld(SDL_Window* window, ScreenPoint* pointer) {
  bool held = false;
  return sdlcompat::X11PointerState(window, &pointer->x, &pointer->y, &held) && held;
}

// The usable area of the display that holds the window (without panels and docks).
SDL_Rect UsableBounds(SDL_Window* window) {
  const int display = SDL_GetWindowDisplayIndex(window);
  Require(display >= 0, "Obszar roboczy monitora");
  SDL_Rect usable{};
  Require(SDL_GetDisplayUsableBounds(display, &usable) == 0, "Obszar roboczy monitora");
  return usable;
}

bool MovesWindows() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver == nullptr || std::strcmp(driver, "wayland") != 0;
}

// A corner at which a window of that size lies inside the area, as far as it fits.
int32_t Inside(int32_t at, int32_t size, int32_t areaStart, int32_t areaSize) {
  return std::max(areaStart, std::min(at, areaStart + areaSize - size));
}

void SetMinimumSize(SDL_Window* window, player_core::PresentationSize size) {
  // SDL2 returns nothing here; SDL3's failure has no counterpart to report.
  SDL_SetWindowMinimumSize(window, size.width, size.height);
}

// The least size of the aspect at the scale, given way to a usable area too small for it:
// a window manager keeps a window at least that large, off the screen where it must.
player_core::PresentationSize LeastSize(double aspect, double scale, const SDL_Rect& usable) {
  return player_core::FitSizeInside(MinimumWindowSize(aspect, scale), {usable.w, usable.h});
}

}  // namespace

SharedSdlWindowBehavior::SharedSdlWindowBehavior(SDL_Window* window, SharedFmxUi& ui,
                                                 const player_core::OsdState& osd)
    : window(window), ui(ui), osd(osd) {
  if (window == nullptr) throw std::runtime_error("SDL: brak okna do obsługi przeciągania");
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  if (width <= 0 || height <= 0) throw std::runtime_error("SDL zwrócił pusty rozmiar okna");
  aspect = static_cast<float>(width) / static_cast<float>(height);
  refreshScale(true);
  const char* driver = SDL_GetCurrentVideoDriver();
  movesItself_ = driver != nullptr && std::strcmp(driver, "x11") == 0;
  // The press that gives the window the focus is a press like any other, so that the video
  // drags an inactive window as the window manager's own move did; SDL2 drops it otherwise.
  if (movesItself_) SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  Require(SDL_SetWindowHitTest(window, &SharedSdlWindowBehavior::hit, this) == 0, "Hit-test przeciągania okna");
}

SharedSdlWindowBehavior::~SharedSdlWindowBehavior() { SDL_SetWindowHitTest(window, nullptr, nullptr); }

void SharedSdlWindowBehavior::applyAspectLock(const char* step) const {
  Require(sdlcompat::SetX11AspectRatio(window, aspect, aspect), step);
}

void SharedSdlWindowBehavior::refreshScale(bool events) {
  const float density = sdlcompat::WindowPixelDensity(window);
  const float display = DisplayScale::DesktopScale(window);
  if (!(density > 0) || !(display > 0)) throw std::runtime_error("SDL nie udostępnia poprawnej skali okna");
  const float s = display / density;
  if (std::fabs(s - scale) < kSame) {
    // SDL2 rewrites the window manager's size hints on some size changes of its own; the
    // lock is put back within a pass (a query of the X server when it still holds). A full
    // screen window has no size of its own for the hints to shape, so the query waits for
    // the first pass after it. A pass without events on a window as it was asks nothing.
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    const uint32_t flags = SDL_GetWindowFlags(window) & kWindowStates;
    if (!events && width == lockedWidth_ && height == lockedHeight_ && flags == lockedFlags_) return;
    lockedWidth_ = width;
    lockedHeight_ = height;
    lockedFlags_ = flags;
    if (!sdlcompat::IsFullscreen(window)) applyAspectLock("Proporcje okna");
    return;
  }
  scale = s;
  if (!PositiveFinite(aspect) || !PositiveFinite(s)) throw std::runtime_error("Niepoprawne parametry rozmiaru okna");
  SetMinimumSize(window, LeastSize(aspect, s, UsableBounds(window)));
  applyAspectLock("Proporcje okna");
}

void SharedSdlWindowBehavior::setVideoAspect(float videoAspect) {
  if (!PositiveFinite(videoAspect)) throw std::runtime_error("Niepoprawne proporcje okna");
  // A picture of a hostile aspect (128:1) asked for a window 40000 pixels wide, wider than
  // anything can draw into. This runs every pass: the display is asked only when the
  // aspect may change.
  const double s = PositiveFinite(scale) ? scale : 1;
  if (std::fabs(static_cast<float>(WindowAspectFor(videoAspect, s, INT32_MAX)) - aspect) < kSame) return;
  const SDL_Rect usable = UsableBounds(window);
  const float wanted = static_cast<float>(WindowAspectFor(videoAspect, s, usable.w));
  if (std::fabs(wanted - aspect) < kSame) return;
  aspect = wanted;
  if (!PositiveFinite(scale)) throw std::runtime_error("Niepoprawne parametry rozmiaru okna");
  // The old minimum would refuse sizes of the new ratio.
  SetMinimumSize(window, {1, 1});
  applyAspectLock("Proporcje filmu");
  SetMinimumSize(window, LeastSize(aspect, scale, usable));
  applyAspectLock("Proporcje filmu");
  if (FullscreenOrMaximized(window)) return;
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  const player_core::PresentationSize fitted = FittedWindowSize(width, aspect, scale, {usable.w, usable.h});
  SDL_SetWindowSize(window, fitted.width, fitted.height);
  applyAspectLock("Dopasowanie okna do filmu");
  // Kept on the display when the new size reaches past its edge.
  int x = 0, y = 0;
  SDL_GetWindowPosition(window, &x, &y);
  const int32_t insideX = Inside(x, fitted.width, usable.x, usable.w);
  const int32_t insideY = Inside(y, fitted.height, usable.y, usable.h);
  if ((insideX != x || insideY != y) && MovesWindows()) SDL_SetWindowPosition(window, insideX, insideY);
}

bool SharedSdlWindowBehavior::scaleStep(bool bigger) {
  int x = 0, y = 0, width = 0, height = 0, minWidth = 0, minHeight = 0;
  SDL_GetWindowPosition(window, &x, &y);
  SDL_GetWindowSize(window, &width, &height);
  SDL_GetWindowMinimumSize(window, &minWidth, &minHeight);
  const SDL_Rect usable = UsableBounds(window);
  player_core::WindowRect planned;
  if (!player_core::PlanWindowScaleStep({x, y, x + width, y + height}, {width, height}, {minWidth, minHeight}, aspect,
                                        bigger, {usable.x, usable.y, usable.x + usable.w, usable.y + usable.h},
                                        &planned)) {
    return false;
  }
  SDL_SetWindowSize(window, planned.right - planned.left, planned.bottom - planned.top);
  applyAspectLock("Zmiana rozmiaru okna");
  sdlcompat::SyncWindow(window);
  if (MovesWindows()) {
    SDL_SetWindowPosition(window, planned.left, planned.top);
    sdlcompat::SyncWindow(window);
  }
  return true;
}

WindowHit SharedSdlWindowBehavior::zoneAt(float x, float y) const {
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  WindowHitQuery query;
  query.width = static_cast<float>(width);
  query.height = static_cast<float>(height);
  query.border = kResizeBorder * scale;
  query.x = x;
  query.y = y;
  query.blocked = FullscreenOrMaximized(window) || ui.blocksMainInput() || ui.hasPointerCapture();
  const float s = scale > 0 ? scale : 1;
  query.overControl = ui.interactiveAt(x / s, y / s, player_core::OsdController::GetTopPanelDrawOffsetY(osd),
                                       player_core::OsdController::GetBottomPanelDrawOffsetY(osd));
  query.dismissiblePanels = ui.hasDismissiblePlaybackPanels();
  return HitWindow(query);
}

SDL_HitTestResult SharedSdlWindowBehavior::hit(SDL_Window*, const SDL_Point* point, void* data) {
  const auto* self = static_cast<const SharedSdlWindowBehavior*>(data);
  const WindowHit zone = self->zoneAt(static_cast<float>(point->x), static_cast<float>(point->y));
  if (zone == WindowHit::Draggable && self->movesItself_) return SDL_HITTEST_NORMAL;
  return static_cast<SDL_HitTestResult>(zone);
}

void SharedSdlWindowBehavior::followPointer(const SDL_Event& event) {
  if (!movesItself_) return;
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN: {
      if (event.button.button != SDL_BUTTON_LEFT) return;
      const float s = scale > 0 ? scale : 1;
      const float x = static_cast<float>(event.button.x) * s, y = static_cast<float>(event.button.y) * s;
      if (zoneAt(x, y) != WindowHit::Draggable) return;
      ScreenPoint corner;
      SDL_GetWindowPosition(window, &corner.x, &corner.y);
      move_.Press({corner.x + static_cast<int32_t>(x), corner.y + static_cast<int32_t>(y)}, corner);
      return;
    }
    case SDL_MOUSEMOTION:
      followMove();
      return;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT) move_.End();
      return;
    default:
      switch (sdlcompat::WindowEventOf(event)) {
        case sdlcompat::WindowEventKind::FocusLost:
          move_.End();
          return;
        case sdlcompat::WindowEventKind::DragPress:
          handedOver_ = true;
          return;
        default:
          return;
      }
  }
}

void SharedSdlWindowBehavior::followMove() {
  ScreenPoint pointer;
  if (handedOver_ && !LeftHeld(window, &pointer)) {
    handedOver_ = false;
    sdlcompat::X11CancelWindowManagerDrag(window);
  }
  if (!move_.armed()) return;
  if (FullscreenOrMaximized(window)) {
    move_.End();
    return;
  }
  const bool held = LeftHeld(window, &pointer);
  if (const auto corner = move_.Motion(pointer, held)) SDL_SetWindowPosition(window, corner->x, corner->y);
}

}  // namespace tl
