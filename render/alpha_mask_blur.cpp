#include "render/alpha_mask_blur.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tl::skia::detail {
namespace {

// Widths of three boxes whose succession approximates a Gaussian of the sigma
// (W. M. Wells, "Efficient synthesis of Gaussian filters by cascaded uniform filters", 1986).
void boxWidths(double sigma, int widths[3]) {
  const double ideal = std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0);
  int lower = static_cast<int>(std::floor(ideal));
  if (lower % 2 == 0) --lower;
  lower = std::max(lower, 1);
  const int upper = lower + 2;
  const double idealCount =
      (12.0 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9.0) / (-4.0 * lower - 4.0);
  const int lowerCount = static_cast<int>(std::lround(std::clamp(idealCount, 0.0, 3.0)));
  for (int i = 0; i < 3; ++i) widths[i] = i < lowerCount ? lower : upper;
}

// One box pass along rows: out[x] = mean of in[x - r .. x + r], zeros outside.
void boxRows(const uint8_t* in, uint8_t* out, int width, int height, int stride, int radius) {
  const uint32_t size = static_cast<uint32_t>(2 * radius + 1);
  for (int y = 0; y < height; ++y) {
    const uint8_t* src = in + static_cast<size_t>(y) * stride;
    uint8_t* dst = out + static_cast<size_t>(y) * stride;
    uint32_t sum = 0;
    for (int x = 0; x < std::min(radius, width); ++x) sum += src[x];
    for (int x = 0; x < width; ++x) {
      if (x + radius < width) sum += src[x + radius];
      dst[x] = static_cast<uint8_t>((sum + size / 2) / size);
      if (x - radius >= 0) sum -= src[x - radius];
    }
  }
}

// The same along columns, a whole row of running sums at a time to stay in cache order.
void boxColumns(const uint8_t* in, uint8_t* out, int width, int height, int stride, int radius,
                std::vector<uint32_t>& sums) {
  const uint32_t size = static_cast<uint32_t>(2 * radius + 1);
  sums.assign(static_cast<size_t>(width), 0);
  for (int y = 0; y < std::min(radius, height); ++y) {
    const uint8_t* src = in + static_cast<size_t>(y) * stride;
    for (int x = 0; x < width; ++x) sums[static_cast<size_t>(x)] += src[x];
  }
  for (int y = 0; y < height; ++y) {
    if (y + radius < height) {
      const uint8_t* add = in + static_cast<size_t>(y + radius) * stride;
      for (int x = 0; x < width; ++x) sums[static_cast<size_t>(x)] += add[x];
    }
    uint8_t* dst = out + static_cast<size_t>(y) * stride;
    for (int x = 0; x < width; ++x) {
      dst[x] = static_cast<uint8_t>((sums[static_cast<size_t>(x)] + size / 2) / size);
    }
    if (y - radius >= 0) {
      const uint8_t* drop = in + static_cast<size_t>(y - radius) * stride;
      for (int x = 0; x < width; ++x) sums[static_cast<size_t>(x)] -= drop[x];
    }
  }
}

}  // namespace

void blurAlphaMask(uint8_t* pixels, int width, int height, int stride, double sigma) {
  if (!(sigma >= 0.5) || width <= 0 || height <= 0) return;
  int widths[3];
  boxWidths(sigma, widths);
  std::vector<uint8_t> scratch(static_cast<size_t>(stride) * static_cast<size_t>(height));
  std::vector<uint32_t> sums;
  for (int pass = 0; pass < 3; ++pass) {
    const int radius = (widths[pass] - 1) / 2;
    if (radius <= 0) continue;
    boxRows(pixels, scratch.data(), width, height, stride, radius);
    boxColumns(scratch.data(), pixels, width, height, stride, radius, sums);
  }
}

}  // namespace tl::skia::detail
