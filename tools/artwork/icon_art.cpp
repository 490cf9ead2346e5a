// The application icon: a dark rounded tile holding a blue ring around a white play mark.
#include <cmath>

#include "tools/artwork/art_canvas.h"
#include "tools/artwork/artwork.h"

namespace tl::artwork {

cairo_surface_t* DrawApplicationIcon() {
  constexpr double kSize = 256;
  constexpr double kPi = 3.14159265358979323846;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 256, 256);
  cairo_t* cr = cairo_create(surface);
  using namespace palette;

  // Tile with a soft drop shadow.
  RoundRectPath(cr, 14, 18, kSize - 28, kSize - 28, 52);
  SetRgb(cr, 0x000000, 0.45);
  cairo_fill(cr);
  RoundRectPath(cr, 12, 12, kSize - 24, kSize - 24, 52);
  SetRgb(cr, 0x050607);
  cairo_fill(cr);
  RoundRectPath(cr, 14, 14, kSize - 28, kSize - 28, 50);
  FillVertical(cr, 14, kSize - 14, {{0, 0x2A3038}, {0.55, 0x171A1E}, {1, 0x0E1013}});
  cairo_new_path(cr);

  const double c = kSize / 2;
  // The ring: a gradient from light to deep accent, with a glow under it.
  cairo_set_line_width(cr, 26);
  cairo_arc(cr, c, c + 2, 74, 0, 2 * kPi);
  SetRgb(cr, kAccent, 0.18);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 14);
  cairo_arc(cr, c, c, 74, 0, 2 * kPi);
  cairo_pattern_t* ring = cairo_pattern_create_linear(c - 74, c - 74, c + 74, c + 74);
  AddStop(ring, 0, kAccentLight);
  AddStop(ring, 1, kAccentDark);
  cairo_set_source(cr, ring);
  cairo_stroke(cr);
  cairo_pattern_destroy(ring);

  // The play mark, slightly right of centre so it looks centred, with rounded corners.
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, 12);
  cairo_move_to(cr, c - 22, c - 36);
  cairo_line_to(cr, c + 38, c);
  cairo_line_to(cr, c - 22, c + 36);
  cairo_close_path(cr);
  FillVertical(cr, c - 36, c + 36, {{0, 0xFFFFFF}, {1, 0xD9E3EC}});
  cairo_stroke(cr);

  // A faint light across the top of the tile.
  RoundRectPath(cr, 14, 14, kSize - 28, (kSize - 28) * 0.45, 50);
  cairo_pattern_t* shine = cairo_pattern_create_linear(0, 14, 0, 14 + (kSize - 28) * 0.45);
  AddStop(shine, 0, 0xFFFFFF, 0.10);
  AddStop(shine, 1, 0xFFFFFF, 0.0);
  cairo_set_source(cr, shine);
  cairo_fill(cr);
  cairo_pattern_destroy(shine);

  cairo_destroy(cr);
  cairo_surface_flush(surface);
  return surface;
}

}  // namespace tl::artwork
