/*
 * Converts packed ARGB colours to hue, saturation, lightness and alpha and back. The four floats
 * run from 0 to 1, hue being a fraction of the full circle, and inputs outside that range are
 * clamped on the way back.
 */
#include "form/hsl_color.h"

#include <algorithm>
#include <cmath>

namespace ui::fmx::detail {

namespace {

float clamp01(float value) {
  if (!(value > 0)) return 0;  // NaN too
  return value < 1 ? value : 1;
}

uint32_t channel_byte(double channel) {
  const double scaled = std::round(std::clamp(channel, 0.0, 1.0) * 255.0);
  return static_cast<uint32_t>(scaled);
}

}  // namespace

void argb_to_hsl(uint32_t argb, float& hue, float& saturation, float& lightness, float& alpha) {
  const float r = static_cast<float>((argb >> 16) & 0xFF) / 255.0f;
  const float g = static_cast<float>((argb >> 8) & 0xFF) / 255.0f;
  const float b = static_cast<float>(argb & 0xFF) / 255.0f;
  const float high = std::max({r, g, b});
  const float low = std::min({r, g, b});
  const float l = (high + low) / 2;
  float h = 0;
  float s = 0;
  const float d = high - low;
  // Greys keep hue and saturation 0, which also avoids dividing by a zero spread.
  if (d > 0.00001f) {
    s = l > 0.5f ? d / (2 - high - low) : d / (high + low);
    if (high == r) {
      // Hue is counted in sixths of the circle; adding 6 keeps reds that lean to blue from going
      // negative. Pure green gives 2, then 2 / 6.
      h = (g - b) / d + (g < b ? 6 : 0);
    } else if (high == g) {
      h = (b - r) / d + 2;
    } else {
      h = (r - g) / d + 4;
    }
    h /= 6;
  }
  hue = clamp01(h);
  saturation = clamp01(s);
  lightness = clamp01(l);
  alpha = static_cast<float>((argb >> 24) & 0xFF) / 255.0f;
}

uint32_t hsl_to_argb(float hue, float saturation, float lightness, float alpha) {
  const double h = clamp01(hue) * 360.0;
  const double s = clamp01(saturation);
  const double l = clamp01(lightness);
  // Offsets 0, 8 and 4 select red, green and blue. For pure green (h 120, l 0.5), k is 4, 0 and 8,
  // giving 0, 1 and 0.
  auto f = [&](double n) {
    const double k = std::fmod(n + h / 30.0, 12.0);
    const double a = s * std::min(l, 1 - l);
    return l - a * std::max(-1.0, std::min({k - 3, 9 - k, 1.0}));
  };
  return channel_byte(clamp01(alpha)) << 24 | channel_byte(f(0)) << 16 |
         channel_byte(f(8)) << 8 | channel_byte(f(4));
}

}  // namespace ui::fmx::detail
