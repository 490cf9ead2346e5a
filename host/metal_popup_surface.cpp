#include "host/metal_popup_surface.h"

#include "render/shared_fmx_renderer.h"

namespace tl {

MetalPopupSurface::MetalPopupSurface(SDL_Window* window, tl::platform::MetalHost& share,
                                     tl::skia::SharedFmxRenderer& renderer)
    : host(window, share), renderer(renderer) {}

bool MetalPopupSurface::Render(ui::fmx::Scene& scene, float scale) {
  return host.drawFrame([&](tl::skia::GpuBackend&, int, int) { renderer.render(scene, 0, 0, scale); }, kClearColor,
                        {});
}

}  // namespace tl
