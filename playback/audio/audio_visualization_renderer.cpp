/*
 * Turns a named effect and an analysis frame into one coloured mesh on a Cairo context. draw adds
 * the clock and hands over to drawAt, which checks the target, lets the scene build its triangles
 * from its own origin, then moves them into the rectangle and packs their colours. The scene keeps
 * its animation state between calls, so successive calls should pass times that do not go back.
 */
#include "playback/audio/audio_visualization_renderer.h"

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "playback/audio/cairo_triangle_mesh.h"

namespace tl::skia {
namespace {

// Component 0..1 to a byte, truncated toward zero; out-of-range and NaN values clamp.
uint32_t Byte(float component) {
  // The negated comparison is also true for NaN. In range, 0.5 becomes 127.
  if (!(component > 0.0f)) return 0;
  return static_cast<uint32_t>(std::min(component, 1.0f) * 255.0f);
}

}  // namespace

bool AudioVisualizationRenderer::draw(cairo_t* canvas, const cairo_rectangle_t& rect,
                                      std::string_view effectName,
                                      const player_core::audio_visualization::Frame& frame) {
  // A steady clock does not jump back, which the scene would take as a reason to restart its
  // animation.
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  const double seconds =
      static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()) / 1e9;
  return drawAt(canvas, rect, effectName, frame, seconds);
}

bool AudioVisualizationRenderer::drawAt(cairo_t* canvas, const cairo_rectangle_t& rect,
                                        std::string_view effectName,
                                        const player_core::audio_visualization::Frame& frame,
                                        double timeSeconds) {
  if (canvas == nullptr) return false;
  const double left = rect.x;
  const double top = rect.y;
  const double right = rect.x + rect.width;
  const double bottom = rect.y + rect.height;
  // Checking the computed edges also catches a sum that overflows to infinity, and left >= right
  // covers zero and negative widths.
  if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(right) ||
      !std::isfinite(bottom) || top >= bottom || left >= right) {
    return false;
  }
  const auto effect = player_core::audio_visualization::ParseEffect(effectName);
  const auto& triangles = scene_
                              .build(effect, frame, static_cast<float>(right - left),
                                     static_cast<float>(bottom - top), timeSeconds)
                              .triangles();
  // An unknown name becomes Effect::none, for which the scene leaves its list empty, so it ends
  // here as well.
  if (triangles.empty()) return false;

  std::vector<MeshVertex> mesh;
  mesh.reserve(triangles.size());
  for (const auto& v : triangles) {
    // Alpha sits in the top byte, followed by red, green and blue; the colours are not multiplied
    // by alpha.
    mesh.push_back({static_cast<float>(left + v.x), static_cast<float>(top + v.y),
                    Byte(v.a) << 24 | Byte(v.r) << 16 | Byte(v.g) << 8 | Byte(v.b)});
  }
  DrawTriangleMesh(canvas, mesh);
  return true;
}

}  // namespace tl::skia
