/*
 * Redraws a popup's scene when its gate finds the frame on screen out of date.
 */
#include "host/metal_popup_surface.h"

#include <SDL.h>

#include "form/scene.h"
#include "host/window_frame_key.h"
#include "render/shared_fmx_renderer.h"

namespace tl {

MetalPopupSurface::MetalPopupSurface(SDL_Window* window, tl::platform::MetalHost& share,
                                     tl::skia::SharedFmxRenderer& renderer)
    : host(window, share), renderer(renderer) {}

bool MetalPopupSurface::Render(ui::fmx::Scene& scene, float scale) {
  const ui::fmx::Fingerprint key = WindowFrameKey(host.window(), &scene, scale);
  // A frame that still holds counts as success without drawing.
  if (!gate.Due(renderer.tick_count_ms(), key.value())) return true;
  uint64_t holdsUntil = FrameGate::kNever;
  if (!host.drawFrame([&](tl::skia::GpuBackend&, int, int) { holdsUntil = renderer.render(scene, 0, 0, scale); },
                      kClearColor, {})) {
    // The gate is not told of a failed draw, so the frame stays due and the next call tries again.
    return false;
  }
  gate.Drawn(key.value(), holdsUntil);
  return true;
}

}  // namespace tl
