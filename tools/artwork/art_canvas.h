// Drawing helpers shared by the artwork: colours as 0xRRGGBB, paths and gradients.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <initializer_list>
#include <utility>

namespace tl::artwork {

// Thin helpers over cairo that turn packed 0xRRGGBB values into its 0 to 1 channels, plus a set of
// shared colours. Building a path and painting it are separate steps: RoundRectPath only adds to
// the path, while the gradient fills paint whatever path is current and keep it. A caller can
// therefore stroke the same shape after filling it, but must start a new path before drawing
// something unrelated.
inline void SetRgb(cairo_t* cr, uint32_t rgb, double alpha = 1.0) {
  cairo_set_source_rgba(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                        (rgb & 0xFF) / 255.0, alpha);
}

inline void AddStop(cairo_pattern_t* pattern, double offset, uint32_t rgb, double alpha = 1.0) {
  cairo_pattern_add_color_stop_rgba(pattern, offset, ((rgb >> 16) & 0xFF) / 255.0,
                                    ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha);
}

// A rounded rectangle path with one radius for every corner.
inline void RoundRectPath(cairo_t* cr, double x, double y, double w, double h, double r) {
  constexpr double kPi = 3.14159265358979323846;
  // The two limits keep opposite corner arcs from overlapping: w 10, h 4 and r 3 end up with a
  // radius of 2.
  if (r > w / 2) r = w / 2;
  if (r > h / 2) r = h / 2;
  // Without a new sub-path, the first arc would be joined by a line to any earlier current point.
  // The same joining draws the straight edges between the four corners.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

// Fills the current path with a vertical gradient from y0 to y1 through the stops.
inline void FillVertical(cairo_t* cr, double y0, double y1,
                         std::initializer_list<std::pair<double, uint32_t>> stops,
                         double alpha = 1.0) {
  cairo_pattern_t* pattern = cairo_pattern_create_linear(0, y0, 0, y1);
  for (const auto& [offset, rgb] : stops) AddStop(pattern, offset, rgb, alpha);
  cairo_set_source(cr, pattern);
  cairo_fill_preserve(cr);
  // The context holds its own reference to the pattern, so this drops only the local one.
  cairo_pattern_destroy(pattern);
}

inline void FillHorizontal(cairo_t* cr, double x0, double x1,
                           std::initializer_list<std::pair<double, uint32_t>> stops,
                           double alpha = 1.0) {
  cairo_pattern_t* pattern = cairo_pattern_create_linear(x0, 0, x1, 0);
  for (const auto& [offset, rgb] : stops) AddStop(pattern, offset, rgb, alpha);
  cairo_set_source(cr, pattern);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(pattern);
}

// The palette of the player's dark look.
namespace palette {
inline constexpr uint32_t kOutline = 0x08090B;
inline constexpr uint32_t kFaceTop = 0x3B4148;
inline constexpr uint32_t kFaceBottom = 0x292D32;
inline constexpr uint32_t kField = 0x0D0F12;
inline constexpr uint32_t kFieldBorder = 0x363C43;
inline constexpr uint32_t kPanel = 0x181B1F;
inline constexpr uint32_t kPanelBorder = 0x343A41;
inline constexpr uint32_t kAccent = 0x2F8FE0;
inline constexpr uint32_t kAccentLight = 0x63B4FA;
inline constexpr uint32_t kAccentDark = 0x1B5E9C;
inline constexpr uint32_t kGlyph = 0xB9C1C9;
inline constexpr uint32_t kGlyphHot = 0xFFFFFF;
inline constexpr uint32_t kGroove = 0x0A0B0D;
inline constexpr uint32_t kGrooveBorder = 0x2C3238;
}  // namespace palette

}  // namespace tl::artwork
