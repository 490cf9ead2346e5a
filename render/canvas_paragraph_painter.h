// Draws a laid-out paragraph on a Cairo canvas in one colour, over an optional glow: the text's
// coverage blurred (following the canvas transform) and tinted, then the text on top. Lives on
// the stack for one paint; the caller holds the layout's lock and the Pango mutex.
#pragma once

#include <cstdint>
#include <optional>

#include "render/text_glow.h"
#include "render/text_layout_impl.h"

typedef struct _cairo cairo_t;

namespace tl::skia {

class CanvasParagraphPainter {
 public:
  // canvas: not null, borrowed. glow: used as given (the caller has checked colour and radius).
  CanvasParagraphPainter(cairo_t* canvas, uint32_t color, std::optional<TextGlow> glow);

  // Draws the lines with the layout's top-left corner at (x, y) in user space; lines outside
  // the canvas's clip are skipped.
  void paint(const TextLayout::Impl& layout, double x, double y);

 private:
  void paintGlow(const TextLayout::Impl& layout, double x, double y);

  cairo_t* canvas_;
  uint32_t color_;
  std::optional<TextGlow> glow_;
};

}  // namespace tl::skia
