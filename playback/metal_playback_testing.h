// What tests of the playback object hand it and look at; not for the program.
#pragma once

#include <cstddef>

#include "libvlc-additions/tolvane_player_hooks.h"
#include "playback/metal_playback.h"
#include "render/rect.h"

namespace tl::platform {

struct MetalPlaybackInspector {
  // Calls the display and overlay callbacks as the video output would (any thread).
  static void DeliverFrame(MetalPlayback& playback, PixelBuffer* buffer, unsigned visibleWidth,
                           unsigned visibleHeight, unsigned sarNum, unsigned sarDen);
  static void DeliverOverlays(MetalPlayback& playback, unsigned displayWidth, unsigned displayHeight,
                              const libvlc_cvpx_overlay_region* regions, size_t count);
  // Where draw last put the video; empty before.
  static tl::skia::Rect VideoRect(const MetalPlayback& playback);
  // Overlay images of the set on screen.
  static size_t OverlayCount(const MetalPlayback& playback);
};

}  // namespace tl::platform
