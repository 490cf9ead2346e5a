// The drawing surface of one popup window: a window host in the main window's family that
// draws the popup level's scene with the shared scene renderer, again only when the scene's
// paint revision, the scale or the window's size moved or the window lost its pixels.
#pragma once

#include <cstdint>

#include "host/frame_gate.h"
#include "host/sdl_popup_windows.h"
#include "playback/window/metal_host.h"

namespace tl::skia {
class SharedFmxRenderer;
}

namespace tl {

class MetalPopupSurface final : public SdlPopupWindows::Surface {
 public:
  // The window is the popup's (not owned); `share` the main window's host and `renderer`
  // the scene renderer, both borrowed and outliving the surface.
  MetalPopupSurface(SDL_Window* window, tl::platform::MetalHost& share, tl::skia::SharedFmxRenderer& renderer);

  // Clears to opaque dark grey and draws the scene at (0, 0).
  bool Render(ui::fmx::Scene& scene, float scale) override;
  void Invalidate() override { gate.Invalidate(); }
  // Frames drawn since the surface was made.
  uint64_t framesDrawn() const { return gate.framesDrawn(); }

  static constexpr uint32_t kClearColor = 0xFF262626;

 private:
  tl::platform::MetalHost host;
  tl::skia::SharedFmxRenderer& renderer;
  FrameGate gate;
};

}  // namespace tl
