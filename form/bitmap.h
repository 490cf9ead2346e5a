// Decoded pictures of form scenes and their process-wide identities.
#pragma once

#include <cstdint>
#include <vector>

namespace ui::fmx {

// The next process-wide bitmap identity: 1 first, never 0 (0 means "no image").
// Any thread: the counter is advanced atomically.
uint64_t allocate_bitmap_identity();

namespace detail {

// Pixels are rows of `stride` bytes, 4 bytes per pixel in blue, green, red, alpha order,
// alpha premultiplied. Two bitmaps with the same identity are the same picture.
struct Bitmap {
  uint64_t identity = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t stride = 0;  // bytes per row
  std::vector<uint8_t> pixels;
};

// Non-zero size, stride of at least 4 bytes per pixel, and enough bytes for every row.
// Every consumer treats an unusable bitmap as no image.
bool bitmap_is_usable(const Bitmap& bitmap);

}  // namespace detail
}  // namespace ui::fmx
