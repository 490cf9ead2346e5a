// Draws video shaders on a Cairo canvas. The planes are converted on the CPU once per frame
// and placement: when the canvas maps the frame onto the device without shear (any scale,
// flips, quarter turns), the frame is converted directly at its size on the device and then
// copied pixel for pixel; otherwise it is converted at its own size and Cairo resamples it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "playback/video/video_frame_converter.h"
#include "playback/video/video_shader.h"
#include "render/rect.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace tl::skia {

// Holds the last converted picture, so drawing the same frame at the same place again costs
// one copy; while each picture is drawn only once, whole frames placed on the canvas's own
// pixels are converted straight onto it instead. Main thread; one per drawing user.
class CairoVideoRenderer {
 public:
  CairoVideoRenderer() = default;
  CairoVideoRenderer(const CairoVideoRenderer&) = delete;
  CairoVideoRenderer& operator=(const CairoVideoRenderer&) = delete;

  // Draws `source` (frame pixels) of the shader's frame stretched onto `destination` (user
  // space of the canvas), under the canvas's transform and clip: bilinear sampling, edge
  // pixels repeated, edges of the rectangle not antialiased. Nothing for an empty
  // rectangle, a shader without image, or a frame the converter refuses; true when it drew.
  bool drawRect(cairo_t* canvas, const VideoShader& shader, const Rect& source,
                const Rect& destination);

  // Conversions done (a draw that found its picture cached does none). For tests.
  uint64_t conversions() const { return conversions_; }
  // Whether a converted picture is kept. For tests.
  bool keepsPicture() const { return picture_ != nullptr; }

 private:
  struct Key {
    uint64_t imageId = 0;
    VideoColor color;
    std::vector<VideoAdjustment> adjustments;
    int width = 0;
    int height = 0;
    bool operator==(const Key&) const = default;
  };

  struct SurfaceRelease {
    void operator()(cairo_surface_t* surface) const;
  };

  VideoFrameConverter converter_;
  std::unique_ptr<cairo_surface_t, SurfaceRelease> picture_;  // RGB24: video is opaque
  Key key_;
  bool valid_ = false;
  Key drawn_;                   // the picture of the last draw, kept or not
  bool drawnValid_ = false;
  unsigned drawnCount_ = 0;     // draws of it so far
  bool lastDrawnOnce_ = true;  // the picture before it was drawn exactly once, or there was none
  uint64_t conversions_ = 0;
};

}  // namespace tl::skia
