// Conversions between ARGB colours (alpha in the top byte) and hue, saturation,
// lightness and alpha, each 0..1, for the colour panel.
#pragma once

#include <cstdint>

namespace ui::fmx::detail {

// Standard RGB to HSL; a colour whose channels differ by at most 0.00001 is grey (hue
// and saturation 0). Alpha is the alpha byte / 255.
void argb_to_hsl(uint32_t argb, float& hue, float& saturation, float& lightness, float& alpha);

// The CSS Color HSL to RGB conversion of the arguments clamped to 0..1; each channel
// rounded from channel x 255, halves away from zero.
uint32_t hsl_to_argb(float hue, float saturation, float lightness, float alpha);

}  // namespace ui::fmx::detail
