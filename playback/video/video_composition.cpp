/*
 * Computes placements as pure arithmetic on rectangles. FitVideo makes the letterboxed rectangle,
 * PlaceInFullScreen passes it through Adjust for the full-screen insets, and SubtitleShift moves
 * overlays as a group. Adjust and SubtitleShift share PlacedTop, so a percentage means the same
 * height in both.
 */
#include "playback/video/video_composition.h"

#include <algorithm>

namespace video_composition {
namespace {

// Top of a block of `block` units placed at `percent` of an area of `area` units.
float PlacedTop(float area, float block, int32_t percent) {
  // At 50 the block's top, not its centre, is at half the area, unless the block is too tall to
  // fit there. Area 1000 and block 100 give 250 at 25, 500 at 50 and 900 at 100. A block taller
  // than the area stays at 0.
  const float room = std::max(0.0f, area - block);
  const float middle = std::min(room, area / 2);
  const float q = static_cast<float>(std::clamp(percent, 0, 100));
  return percent <= 50 ? middle * q / 50 : middle + (q - 50) * (room - middle) / 50;
}

}  // namespace

void Adjust(const Settings& settings, libvlc_video_composition_t& c) {
  if (c.width <= 0 || c.height <= 0 || c.display_width == 0 || c.display_height == 0) return;
  if (c.kind == 1 || c.kind == 2) {
    const float area = c.kind == 1 ? static_cast<float>(c.display_height) : c.subtitle_area_height;
    const float base = c.kind == 1 ? 0.0f : c.subtitle_area_top;
    const float target = base + PlacedTop(area, c.subtitle_block_height, settings.subtitle_percent);
    // The whole video rectangle moves by the distance the subtitle block has to travel.
    c.y += target - c.subtitle_block_top;
  }
  if (settings.fullscreen && settings.window_width > 0 && settings.window_height > 0 &&
      c.kind != 1 && c.kind != 4) {
    // In floats, as the edges may lie far apart: their difference need not fit 32 bits.
    const Insets& in = settings.fullscreen_insets;
    const float left = static_cast<float>(in.left), top = static_cast<float>(in.top);
    const float right = static_cast<float>(in.right), bottom = static_cast<float>(in.bottom);
    const float ww = settings.window_width, wh = settings.window_height;
    // Insets are signed edge offsets: in a window 1000 wide, left 100 and right -100 give mx =
    // 0.8, so on a 2000 unit display 0..2000 becomes 200..1800.
    const float mx = 1 + (right - left) / ww;
    const float my = 1 + (bottom - top) / wh;
    c.x = c.x * mx + static_cast<float>(c.display_width) * left / ww;
    c.y = c.y * my + static_cast<float>(c.display_height) * top / wh;
    c.width *= mx;
    c.height *= my;
  }
}

tl::skia::Rect FitVideo(int width, int height, double aspect, bool fill) {
  const double w = width, h = height;
  // Written as a negation so that a NaN aspect also fills the drawable.
  if (fill || !(aspect > 0)) return {0, 0, static_cast<float>(w), static_cast<float>(h)};
  double fitW = w, fitH = w / aspect;
  if (fitH > h) {
    fitW = aspect * h;
    fitH = h;
  }
  const double left = (w - fitW) / 2, top = (h - fitH) / 2;
  return {static_cast<float>(left), static_cast<float>(top), static_cast<float>(left + fitW),
          static_cast<float>(top + fitH)};
}

tl::skia::Rect PlaceInFullScreen(const Settings& settings, const tl::skia::Rect& fitted, int width,
                                 int height) {
  if (!settings.fullscreen) return fitted;
  libvlc_video_composition_t composition;
  composition.kind = 0;
  composition.x = fitted.left;
  composition.y = fitted.top;
  composition.width = fitted.width();
  composition.height = fitted.height();
  // A negative size would wrap to a huge unsigned value; as 0 it makes Adjust return early,
  // leaving the rectangle unchanged.
  composition.display_width = static_cast<uint32_t>(std::max(width, 0));
  composition.display_height = static_cast<uint32_t>(std::max(height, 0));
  Adjust(settings, composition);
  return {composition.x, composition.y, composition.x + composition.width,
          composition.y + composition.height};
}

float SubtitleShift(std::span<const tl::skia::Rect> destinations, uint32_t displayHeight,
                    int32_t percent) {
  if (percent == 98 || destinations.empty()) return 0.0f;
  // Seeded with a real rectangle, as an empty one at the origin would pull the union's top to 0.
  tl::skia::Rect u = destinations.front();
  for (const auto& d : destinations) {
    u.left = std::min(u.left, d.left);
    u.top = std::min(u.top, d.top);
    u.right = std::max(u.right, d.right);
    u.bottom = std::max(u.bottom, d.bottom);
  }
  return PlacedTop(static_cast<float>(displayHeight), u.bottom - u.top, percent) - u.top;
}

}  // namespace video_composition
