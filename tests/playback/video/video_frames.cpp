/*
 * Builds pixel buffers from a function of position and reads pixels back from a cairo image
 * surface. MakeFrame asks that function for luma at each pixel and for chroma once per chroma
 * sample, then stores the codes at the buffer's depth; QuadrantFrame is a pattern on top of it.
 * Canvas owns the surface and its drawing context together.
 */
#include "tests/playback/video/video_frames.h"

#include <cstring>
#include <stdexcept>

namespace video_test {

using tl::platform::PixelBuffer;
using tl::platform::PixelBufferRef;

PixelBufferRef MakeFrame(uint32_t format, uint32_t width, uint32_t height,
                         const std::function<Yuv(uint32_t x, uint32_t y)>& at) {
  PixelBufferRef buffer = PixelBuffer::CreateBiPlanar420(format, width, height);
  if (!buffer) throw std::runtime_error("no pixel buffer");
  const bool ten = tl::platform::IsTenBit(format);
  auto put = [&](uint8_t* row, uint32_t index, int code) {
    if (ten) {
      // Ten-bit codes go in the upper bits of the word, so 512 is stored as 32768.
      const uint16_t word = static_cast<uint16_t>(code << 6);
      std::memcpy(row + 2 * index, &word, 2);
    } else {
      row[index] = static_cast<uint8_t>(code);
    }
  };
  const PixelBuffer::Plane& luma = buffer->plane(0);
  const PixelBuffer::Plane& chroma = buffer->plane(1);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) put(luma.data + size_t{luma.stride} * y, x, at(x, y).y);
  }
  for (uint32_t y = 0; y < chroma.height; ++y) {
    for (uint32_t x = 0; x < chroma.width; ++x) {
      const Yuv s = at(2 * x, 2 * y);
      put(chroma.data + size_t{chroma.stride} * y, 2 * x, s.cb);
      put(chroma.data + size_t{chroma.stride} * y, 2 * x + 1, s.cr);
    }
  }
  return buffer;
}

PixelBufferRef QuadrantFrame(uint32_t format, uint32_t width, uint32_t height) {
  // Ten-bit codes are four times the 8-bit ones: grey 40 becomes 160, and neutral chroma 128
  // becomes 512.
  const int scale = tl::platform::IsTenBit(format) ? 4 : 1;
  return MakeFrame(format, width, height, [&](uint32_t x, uint32_t y) {
    const bool right = x >= width / 2, bottom = y >= height / 2;
    const int grey = bottom ? (right ? kBottomRight : kBottomLeft) : (right ? kTopRight : kTopLeft);
    return Yuv{grey * scale, 128 * scale, 128 * scale};
  });
}

Canvas::Canvas(int width, int height)
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      canvas_(cairo_create(surface_)) {
  clear();
}

Canvas::~Canvas() {
  cairo_destroy(canvas_);
  cairo_surface_destroy(surface_);
}

uint32_t Canvas::at(int x, int y) const {
  // Cairo may hold back drawing, so it has to be flushed before the pixel memory is read directly.
  cairo_surface_flush(surface_);
  const uint8_t* row = cairo_image_surface_get_data(surface_) +
                       static_cast<size_t>(cairo_image_surface_get_stride(surface_)) * y;
  uint32_t pixel;
  std::memcpy(&pixel, row + 4 * x, 4);
  return pixel;
}

void Canvas::clear(uint32_t argb) {
  cairo_save(canvas_);
  // The default operator would blend a translucent colour over the old pixels; this one replaces
  // them, alpha included. The surface stores premultiplied colour, so 0x80FF0000 reads back as
  // 0x80800000.
  cairo_set_operator(canvas_, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(canvas_, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                        (argb & 0xFF) / 255.0, (argb >> 24) / 255.0);
  cairo_paint(canvas_);
  cairo_restore(canvas_);
}

}  // namespace video_test
