// A soft halo (or, when offset, a drop shadow) painted under text.
#pragma once

#include <cstdint>

namespace tl::skia {

struct TextGlow {
  // ARGB, alpha in the top byte; 0 means no glow.
  uint32_t color = 0;
  // Blur sigma in pixels of the layout; it scales with the canvas transform. 0 means no glow.
  float radius = 0;
  // Offset of the glow from the text, pixels.
  float dx = 0;
  float dy = 0;
};

}  // namespace tl::skia
