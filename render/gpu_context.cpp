/*
 * Copies caller-owned pixels into new Cairo image surfaces and counts the ones made.
 */
#include "render/gpu_context.h"

#include <cairo.h>

#include <bit>
#include <cstring>

namespace tl::skia {

static_assert(std::endian::native == std::endian::little,
              "Cairo ARGB32 is stored blue first only on little-endian machines");

void CairoSurfaceRelease::operator()(cairo_surface_t* surface) const {
  cairo_surface_destroy(surface);
}

CairoSurfaceRef GpuContext::makeTextureImage(const uint8_t* pixels, int width, int height,
                                             size_t strideBytes) {
  // A stride shorter than a row is refused, as rows would overlap: width 3 needs at least 12
  // bytes.
  if (pixels == nullptr || width <= 0 || height <= 0 ||
      strideBytes < static_cast<size_t>(width) * 4) {
    return nullptr;
  }
  CairoSurfaceRef image(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  // Cairo reports failure through an error surface, not a null pointer, so the status is what gets
  // tested.
  if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  // Cairo's ARGB32 on a little-endian machine is the bitmaps' blue, green, red, alpha byte
  // order with premultiplied alpha, so rows copy unchanged.
  cairo_surface_flush(image.get());
  uint8_t* target = cairo_image_surface_get_data(image.get());
  const size_t targetStride = static_cast<size_t>(cairo_image_surface_get_stride(image.get()));
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; ++y) {
    // Row by row, because the two strides may differ; padding is not copied.
    std::memcpy(target + y * targetStride, pixels + y * strideBytes, rowBytes);
  }
  // Tells Cairo that the pixels changed behind its back.
  cairo_surface_mark_dirty(image.get());
  ++imagesMade_;
  return image;
}

}  // namespace tl::skia
