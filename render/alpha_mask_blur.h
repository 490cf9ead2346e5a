// A Gaussian blur of an 8-bit alpha mask on the CPU (Cairo has none), used for text glow.
#pragma once

#include <cstdint>

namespace tl::skia::detail {

// Blurs in place with standard deviation sigma pixels, approximated by three box blurs in each
// direction; outside the mask counts as transparent. sigma below 0.5: nothing changes.
// pixels: height rows of stride bytes, width bytes used in each.
void blurAlphaMask(uint8_t* pixels, int width, int height, int stride, double sigma);

}  // namespace tl::skia::detail
