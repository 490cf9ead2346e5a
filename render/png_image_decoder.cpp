#include "render/png_image_decoder.h"

#include <png.h>

#include <cstring>

#include "render/image_decoder.h"

namespace tl::skia::detail {

bool looksLikePng(const uint8_t* data, size_t size) {
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return size >= sizeof kSignature && std::memcmp(data, kSignature, sizeof kSignature) == 0;
}

bool decodePng(const uint8_t* data, size_t size, ui::fmx::detail::Bitmap& out) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, data, size) == 0) {
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_BGRA;
  // 16-bit samples without a gAMA or sRGB chunk are sRGB, as every other sample depth is; the
  // simplified interface would otherwise take them as linear light and brighten them.
  image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
  const uint32_t width = image.width;
  const uint32_t height = image.height;
  if (!allocateDecodedPixels(width, height, out.pixels)) {
    png_image_free(&image);
    return false;
  }
  const png_int_32 stride = static_cast<png_int_32>(width * 4);
  if (png_image_finish_read(&image, nullptr, out.pixels.data(), stride, nullptr) == 0) {
    png_image_free(&image);
    out.pixels.clear();
    return false;
  }
  png_image_free(&image);
  // libpng gives straight alpha; bitmaps hold premultiplied colour.
  uint8_t* p = out.pixels.data();
  const size_t count = static_cast<size_t>(width) * height;
  for (size_t i = 0; i < count; ++i, p += 4) {
    const unsigned a = p[3];
    if (a == 255) continue;
    for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>((p[c] * a + 127) / 255);
  }
  out.width = width;
  out.height = height;
  out.stride = width * 4;
  return true;
}

}  // namespace tl::skia::detail
