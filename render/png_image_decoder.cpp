#include "render/png_image_decoder.h"

#include <png.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "render/image_decoder.h"

namespace tl::skia::detail {

bool looksLikePng(const uint8_t* data, size_t size) {
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return size >= sizeof kSignature && std::memcmp(data, kSignature, sizeof kSignature) == 0;
}

namespace {

uint32_t BigEndian32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// The file as libpng is to read it, in `kept` (left empty when that is the file as it is);
// false for a file to refuse. libpng inflates a compressed text or colour-profile chunk whole
// while it reads the header, with no bound of its own, and no picture here needs one: they are
// left out. And it takes a chunk's length at its word, allocating and clearing all of it before
// it finds the file shorter (two gigabytes for an 86-byte file): a chunk that says it runs past
// the end of the file refuses the file, which could not be read whole anyway.
bool ChunksToRead(const uint8_t* data, size_t size, std::vector<uint8_t>& kept) {
  constexpr size_t kSignature = 8, kFrame = 12;  // length, type, CRC
  const auto extra = [](const uint8_t* type) {
    return std::memcmp(type, "zTXt", 4) == 0 || std::memcmp(type, "iTXt", 4) == 0 ||
           std::memcmp(type, "iCCP", 4) == 0;
  };
  kept.clear();
  size_t at = kSignature;
  while (at + kFrame <= size) {
    const size_t length = BigEndian32(data + at);
    if (length > size - at - kFrame) return false;
    const uint8_t* type = data + at + 4;
    if (extra(type)) {
      if (kept.empty()) kept.assign(data, data + at);
    } else if (!kept.empty()) {
      kept.insert(kept.end(), data + at, data + at + kFrame + length);
    }
    at += kFrame + length;
    if (std::memcmp(type, "IEND", 4) == 0) return true;
  }
  if (!kept.empty()) kept.insert(kept.end(), data + at, data + size);
  return true;
}

}  // namespace

bool decodePng(const uint8_t* data, size_t size, ui::fmx::detail::Bitmap& out) {
  std::vector<uint8_t> filtered;
  if (!ChunksToRead(data, size, filtered)) return false;
  if (!filtered.empty()) {
    data = filtered.data();
    size = filtered.size();
  }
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
