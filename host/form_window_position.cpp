/*
 * Works out a form window's scale and origin from what SDL reports about its display, owner and
 * borders. PositionFormWindow derives an origin from the scene's position mode and passes it
 * through OriginInside before moving the window; FormWindowScale measures the same usable area
 * against the form's design size. CenteredOrigin and OriginInside are plain arithmetic without SDL
 * calls. Unknown borders count as zero, whereas a failed query for the usable area throws.
 */
#include "host/form_window_position.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "form/scene.h"
#include "host/display_scale.h"
#include "platform/sdl_compat.h"

namespace tl {
namespace {

[[noreturn]] void ThrowSdl() { throw std::runtime_error(SDL_GetError()); }

player_core::WindowRect UsableBoundsOf(SDL_Window* window) {
  SDL_Rect usable{};
  const int display = SDL_GetWindowDisplayIndex(window);
  if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0) ThrowSdl();
  return {usable.x, usable.y, usable.x + usable.w, usable.y + usable.h};
}

WindowFrame FrameOf(SDL_Window* window) {
  WindowFrame frame;
  // SDL fills these in the order top, left, bottom, right, which is not the member order of
  // WindowFrame. On failure a fresh value is returned, so callers get four zeros whatever the call
  // wrote.
  if (SDL_GetWindowBordersSize(window, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0) return {};
  return frame;
}

}  // namespace

player_core::PresentationSize WindowBorders(SDL_Window* window) {
  const WindowFrame frame = FrameOf(window);
  return {frame.left + frame.right, frame.top + frame.bottom};
}

float FormWindowScale(SDL_Window* window, const ui::fmx::Scene& scene) {
  const player_core::WindowRect usable = UsableBoundsOf(window);
  const float scale = DisplayScale::ForDisplayOf(window).windowScale;
  const player_core::PresentationSize design{static_cast<int32_t>(std::lround(scene.client_width)),
                                             static_cast<int32_t>(std::lround(scene.client_height))};
  return static_cast<float>(player_core::PlanFormWindowScale(
      design, scale, {usable.right - usable.left, usable.bottom - usable.top}, WindowBorders(window)));
}

WindowOrigin OriginInside(WindowOrigin origin, player_core::PresentationSize size, const WindowFrame& frame,
                          const player_core::WindowRect& usable) {
  const auto inside = [](int32_t at, int32_t before, int32_t extent, int32_t start, int32_t end) {
    // The max comes last so that the top-left edge wins when the window is too large. With an area
    // of 0 to 1000, borders of 8 and a width of 600, a position of 500 becomes 1000 - 608 = 392; a
    // width of 1200 gives min(500, -208) and then 8. std::clamp would not do, as its bounds must
    // not cross.
    return std::max(start + before, std::min(at, end - extent));
  };
  return {inside(origin.x, frame.left, size.width + frame.right, usable.left, usable.right),
          inside(origin.y, frame.top, size.height + frame.bottom, usable.top, usable.bottom)};
}

WindowOrigin CenteredOrigin(const player_core::WindowRect& reference, player_core::PresentationSize size) {
  const int32_t width = reference.right - reference.left;
  const int32_t height = reference.bottom - reference.top;
  // A reference from 100 to 500 and a size of 301 give 100 + 99 / 2 = 149. A larger size makes the
  // difference negative, and the origin lands before the reference's edge.
  return {reference.left + (width - size.width) / 2, reference.top + (height - size.height) / 2};
}

void PositionFormWindow(SDL_Window* window, const ui::fmx::Scene& scene, SDL_Window* owner) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver != nullptr && std::strcmp(driver, "wayland") == 0) {
    SDL_Log("Wayland: compositor controls form window position");
    return;
  }
  const float scale = DisplayScale::ForWindow(window).windowScale;
  int x = 0;
  int y = 0;
  if (scene.position_mode == 0) {
    // The designed corner is scaled like the form itself: 100 at a scale of 1.5 becomes 150.
    x = static_cast<int>(std::lround(scene.left * scale));
    y = static_cast<int>(std::lround(scene.top * scale));
  } else {
    player_core::WindowRect reference;
    // Mode 2 without an owner falls back to centring on the display, as other non-zero modes do.
    if (scene.position_mode == 2 && owner != nullptr) {
      int ox = 0, oy = 0, ow = 0, oh = 0;
      SDL_GetWindowPosition(owner, &ox, &oy);
      SDL_GetWindowSize(owner, &ow, &oh);
      reference = {ox, oy, ox + ow, oy + oh};
    } else {
      reference = UsableBoundsOf(window);
    }
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    const WindowOrigin origin = CenteredOrigin(reference, {width, height});
    x = origin.x;
    y = origin.y;
  }
  // A form larger than its owner, or designed off the screen, still shows its title and controls.
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  // SDL's position and size exclude the decoration, so the borders are passed separately.
  const WindowOrigin inside = OriginInside({x, y}, {width, height}, FrameOf(window), UsableBoundsOf(window));
  SDL_SetWindowPosition(window, inside.x, inside.y);
  // A window system that does not apply the move in time is no failure here: the next
  // placement asks again.
  sdlcompat::SyncWindow(window);
}

}  // namespace tl
