// Pixel buffers with known content for the video tests, and a drawing target to read back.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/pixel_buffer.h"
#include "render/gpu_backend.h"
#include "render/gpu_context.h"

namespace video_test {

struct Yuv {
  int y, cb, cr;  // codes at the buffer's depth
};

// A two-plane 4:2:0 buffer whose every sample is given by `at(x, y)` (chroma taken at the
// top-left luma sample of each 2 x 2 block). `format` is one of the four 4:2:0 codes.
tl::platform::PixelBufferRef MakeFrame(uint32_t format, uint32_t width, uint32_t height,
                                       const std::function<Yuv(uint32_t x, uint32_t y)>& at);

// Four grey quadrants, full-range codes 40 (top left), 100 (top right), 160 (bottom left),
// 220 (bottom right), scaled to the depth of `format`: tells every flip and turn apart.
tl::platform::PixelBufferRef QuadrantFrame(uint32_t format, uint32_t width, uint32_t height);
// The grey quadrant codes (8-bit, full range) by position.
constexpr int kTopLeft = 40, kTopRight = 100, kBottomLeft = 160, kBottomRight = 220;

// An ARGB32 drawing target with a canvas, cleared to opaque black.
class Canvas {
 public:
  Canvas(int width, int height);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  cairo_t* get() const { return canvas_; }
  cairo_surface_t* surface() const { return surface_; }
  // 0xAARRGGBB of one pixel.
  uint32_t at(int x, int y) const;
  void clear(uint32_t argb = 0xFF000000);

 private:
  cairo_surface_t* surface_;
  cairo_t* canvas_;
};

// The channels of a pixel.
inline int Red(uint32_t argb) { return (argb >> 16) & 0xFF; }
inline int Green(uint32_t argb) { return (argb >> 8) & 0xFF; }
inline int Blue(uint32_t argb) { return argb & 0xFF; }

// A drawing backend over one canvas for code that draws on `target()` and makes images.
class CanvasBackend final : public tl::skia::GpuBackend {
 public:
  explicit CanvasBackend(Canvas& canvas) : canvas_(canvas) {}
  const char* name() const override { return "test"; }
  tl::skia::GpuContext* context() override { return &context_; }
  void beginFrame(int, int) override {}
  cairo_t* target() override { return canvas_.get(); }
  void submitFrame() override {}
  void releaseCurrentTarget() override {}
  tl::skia::GpuBackendStats stats() const override { return {}; }

 private:
  Canvas& canvas_;
  tl::skia::GpuContext context_;
};

}  // namespace video_test
