#include "render/image_decoder.h"

#include <new>

#include "render/jpeg_image_decoder.h"
#include "render/png_image_decoder.h"

namespace tl::skia {

namespace detail {

bool allocateDecodedPixels(uint32_t width, uint32_t height, std::vector<uint8_t>& pixels) {
  pixels.clear();
  // The width bound keeps width x 4 within 32 bits for the stride; the pixel bound stops a
  // forged header from asking for height x width x 4 bytes that no picture here needs.
  if (width == 0 || height == 0 || width > 0x3FFFFFFFu) return false;
  if (width > kMaxDecodedImageSide || height > kMaxDecodedImageSide) return false;
  if (uint64_t{width} * height > kMaxDecodedImagePixels) return false;
  try {
    pixels.assign(static_cast<size_t>(width) * height * 4, 0);
  } catch (const std::bad_alloc&) {
    pixels.clear();
    return false;
  }
  return true;
}

}  // namespace detail

bool decodeImage(const uint8_t* data, size_t size, ui::fmx::detail::Bitmap* out) {
  if (out == nullptr) return false;
  *out = ui::fmx::detail::Bitmap{};
  if (data == nullptr || size == 0) return false;
  ui::fmx::detail::Bitmap decoded;
  bool ok = false;
  if (detail::looksLikePng(data, size)) {
    ok = detail::decodePng(data, size, decoded);
  } else if (detail::looksLikeJpeg(data, size)) {
    ok = detail::decodeJpeg(data, size, decoded);
  }
  if (!ok) return false;
  decoded.identity = ui::fmx::allocate_bitmap_identity();
  *out = std::move(decoded);
  return ui::fmx::detail::bitmap_is_usable(*out);
}

}  // namespace tl::skia
