#include "playback/video/cairo_video_painter.h"

#include <cairo.h>

#include <cmath>

#include "playback/audio/audio_visualization_renderer.h"
#include "playback/video/metal_video_surface.h"
#include "playback/video/video_composition.h"
#include "render/gpu_backend.h"

namespace tl::skia {

std::optional<Rect> PaintVideo(GpuBackend& backend, int width, int height, const VideoPlacement& placement,
                               const platform::MetalVideoSurface& surface) {
  if (!surface.image()) {
    backend.target();  // the frame stays as cleared
    return std::nullopt;
  }
  const bool rotate = placement.rotate90;
  double aspect = placement.aspect > 0 ? placement.aspect : surface.aspect();
  if (rotate) aspect = 1.0 / aspect;
  const Rect rect = video_composition::PlaceInFullScreen(
      placement.composition, video_composition::FitVideo(width, height, aspect, placement.fill), width, height);

  const VideoPaint* paint = &surface.paint();
  VideoPaint adjusted;
  if (placement.adjustColor) {
    // The picture is drawn in standard range (see MetalVideoSurface), so the luminance
    // weights are BT.709's whatever the EDR choice.
    adjusted.shader = AdjustVideoShader(paint->shader, placement.brightness, placement.contrast,
                                        placement.saturation, false);
    paint = &adjusted;
  }

  const Rect& source = surface.sourceRect();
  const double rw = rect.width(), rh = rect.height();
  const double sx = (rotate ? rh : rw) / source.width() * (placement.flipHorizontal ? -1 : 1);
  const double sy = (rotate ? rw : rh) / source.height() * (placement.flipVertical ? -1 : 1);
  // Cairo refuses a singular transform; an empty rectangle draws nothing anyway.
  const bool drawn = sx != 0 && sy != 0 && std::isfinite(sx) && std::isfinite(sy);
  // A picture on whole pixels covers them all opaquely (the frame is opaque and its edges
  // are padded), so the window's clear can leave that rectangle alone.
  auto whole = [](double v) { return std::isfinite(v) && std::fabs(v - std::round(v)) < 1e-3; };
  // (Asking for the plain canvas first would clear the whole frame at once.)
  const bool onWholePixels =
      drawn && whole(rect.left) && whole(rect.top) && whole(rect.right) && whole(rect.bottom);
  cairo_t* canvas = nullptr;
  if (onWholePixels) {
    const long left = std::lround(rect.left), top = std::lround(rect.top);
    canvas = backend.targetPainting(static_cast<int>(left), static_cast<int>(top),
                                    static_cast<int>(std::lround(rect.right) - left),
                                    static_cast<int>(std::lround(rect.bottom) - top));
  } else {
    canvas = backend.target();
  }
  cairo_save(canvas);
  cairo_translate(canvas, rect.left + rw / 2, rect.top + rh / 2);
  if (rotate) cairo_rotate(canvas, M_PI / 2);
  if (drawn) {
    cairo_scale(canvas, sx, sy);
    cairo_translate(canvas, -source.width() / 2, -source.height() / 2);
    // A picture that could not be drawn leaves no stale pixels where the clear skipped.
    if (!surface.drawPaint(canvas, *paint, source, source)) backend.clearSkipped();
  }
  cairo_restore(canvas);
  return rect;
}

void PaintVideoOverlays(GpuBackend& backend, const Rect& video, const VideoOverlaySet& set,
                        int32_t subtitlePercent) {
  if (!(video.right > video.left) || !(video.bottom > video.top)) return;
  cairo_t* canvas = backend.target();
  cairo_save(canvas);
  cairo_translate(canvas, video.left, video.top);
  cairo_scale(canvas, video.width() / set.displayWidth, video.height() / set.displayHeight);
  cairo_translate(canvas, 0,
                  video_composition::SubtitleShift(set.destinations, set.displayHeight, subtitlePercent));
  for (const VideoOverlay& o : set.overlays) {
    const Rect& d = o.destination;
    if (!o.image || o.width <= 0 || o.height <= 0 || !(d.width() > 0) || !(d.height() > 0)) continue;
    cairo_save(canvas);
    cairo_rectangle(canvas, d.left, d.top, d.width(), d.height());
    cairo_clip(canvas);
    cairo_translate(canvas, d.left, d.top);
    cairo_scale(canvas, d.width() / o.width, d.height() / o.height);
    cairo_set_source_surface(canvas, o.image.get(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(canvas), CAIRO_FILTER_BILINEAR);
    cairo_pattern_set_extend(cairo_get_source(canvas), CAIRO_EXTEND_PAD);
    cairo_paint_with_alpha(canvas, o.alpha);
    cairo_restore(canvas);
  }
  cairo_restore(canvas);
}

void PaintVisualization(GpuBackend& backend, int width, int height, AudioVisualizationRenderer& renderer,
                        std::string_view effect, const player_core::audio_visualization::Frame& frame) {
  const cairo_rectangle_t rect{0, 0, static_cast<double>(width), static_cast<double>(height)};
  renderer.draw(backend.target(), rect, effect, frame);
}

}  // namespace tl::skia
