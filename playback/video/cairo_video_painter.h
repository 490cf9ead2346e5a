// The video layer painted with Cairo on the backend's canvas, as the playback object's
// frame asks for it: the current picture fitted, turned, mirrored, zoomed and
// colour-adjusted as a VideoPlacement says, the subtitle overlays over it, or the audio
// visualization in its place. Main thread; nothing is kept between calls.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "playback/audio/audio_visualization_frame.h"
#include "playback/video/video_placement.h"
#include "render/cairo_surface_ref.h"
#include "render/rect.h"

namespace tl::platform {
class MetalVideoSurface;
}

namespace tl::skia {

class AudioVisualizationRenderer;
class GpuBackend;

// One subtitle image of an overlay set.
struct VideoOverlay {
  CairoSurfaceRef image;  // premultiplied; not painted while null
  int width = 0;          // image pixels
  int height = 0;
  Rect destination;       // display units
  float alpha = 1.0f;     // of the whole image, 0..1
};

// The overlays on screen, placed in a display of displayWidth x displayHeight units.
struct VideoOverlaySet {
  std::vector<VideoOverlay> overlays;
  // Every overlay's destination, in order: what the subtitle shift moves (kept beside the
  // overlays so that no frame has to gather them).
  std::vector<Rect> destinations;
  uint32_t displayWidth = 1;
  uint32_t displayHeight = 1;
};

// Paints the surface's current frame on the canvas of width x height pixels as `placement`
// says. A picture that lands on whole pixels asks the backend for that rectangle only
// (targetPainting), so a put-off clear can skip it. The rectangle the picture was placed in
// (drawable pixels, before the turn); nullopt without a frame, the canvas then left as
// cleared.
std::optional<Rect> PaintVideo(GpuBackend& backend, int width, int height, const VideoPlacement& placement,
                               const platform::MetalVideoSurface& surface);

// Paints the overlays over `video` (the rectangle PaintVideo returned): the display's units
// stretched onto it, the set moved to `subtitlePercent` (see VideoPlacement). Nothing for an
// empty rectangle.
void PaintVideoOverlays(GpuBackend& backend, const Rect& video, const VideoOverlaySet& set,
                        int32_t subtitlePercent);

// Paints the audio visualization `effect` (a UTF-8 name) of `frame` over the whole canvas
// of width x height pixels.
void PaintVisualization(GpuBackend& backend, int width, int height, AudioVisualizationRenderer& renderer,
                        std::string_view effect, const player_core::audio_visualization::Frame& frame);

}  // namespace tl::skia
