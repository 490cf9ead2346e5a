// Decoding of the pictures that forms embed or name (PNG and JPEG, told apart by their bytes)
// into premultiplied blue-green-red-alpha bitmaps. Hostile bytes give false: never a crash, an
// exception or an allocation beyond the limits below. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "form/bitmap.h"

namespace tl::skia {

// Cairo draws no image with a side above this.
inline constexpr uint32_t kMaxDecodedImageSide = 32767;
// 128 MiB of pixels: an 8K video frame fits, a forged header asking for gigabytes does not.
inline constexpr uint64_t kMaxDecodedImagePixels = uint64_t{1} << 25;

// Resets `out` (identity 0, no size, no pixels), then decodes. True with a drawable bitmap and a
// new identity; false for null or empty data, an unknown format, a refused size, a damaged or
// truncated picture, or memory running out. A null `out` gives false.
bool decodeImage(const uint8_t* data, size_t size, ui::fmx::detail::Bitmap* out);

namespace detail {

// width x height x 4 zero bytes into `pixels`; false, leaving it empty, when a side is 0, the
// size is beyond the limits above or memory runs out.
bool allocateDecodedPixels(uint32_t width, uint32_t height, std::vector<uint8_t>& pixels);

}  // namespace detail
}  // namespace tl::skia
