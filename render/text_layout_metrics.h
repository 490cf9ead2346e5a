// Size and first-line metrics of a laid-out paragraph, in pixels.
#pragma once

namespace tl::skia {

struct TextLayoutMetrics {
  // The longest line.
  float width = 0;
  // The whole paragraph.
  float height = 0;
  // The first line's baseline, from the top of the layout.
  float baseline = 0;
  // Of the first line, both positive distances from its baseline.
  float ascent = 0;
  float descent = 0;
};

}  // namespace tl::skia
