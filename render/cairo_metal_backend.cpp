// The drawing target on Cairo image surfaces, with the state machine and texts of the GPU
// backend it stands in for.
#include <cairo.h>

#include <stdexcept>

#include "render/cairo_surface_ref.h"
#include "render/gpu_context.h"
#include "render/metal_backend.h"

namespace tl::skia {
namespace {

struct CanvasRelease {
  void operator()(cairo_t* canvas) const { cairo_destroy(canvas); }
};
using CanvasRef = std::unique_ptr<cairo_t, CanvasRelease>;

// A canvas of width x height pixels over the top-left corner of the drawable, or null when
// the drawable is not 32-bit frame memory at least that large.
CanvasRef wrapDrawable(cairo_surface_t* drawable, int width, int height) {
  if (cairo_surface_status(drawable) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_get_type(drawable) != CAIRO_SURFACE_TYPE_IMAGE) {
    return nullptr;
  }
  const cairo_format_t format = cairo_image_surface_get_format(drawable);
  if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return nullptr;
  const int drawableWidth = cairo_image_surface_get_width(drawable);
  const int drawableHeight = cairo_image_surface_get_height(drawable);
  if (width > drawableWidth || height > drawableHeight) return nullptr;
  CairoSurfaceRef surface(width == drawableWidth && height == drawableHeight
                              ? cairo_surface_reference(drawable)
                              : cairo_surface_create_for_rectangle(drawable, 0, 0, width, height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  CanvasRef canvas(cairo_create(surface.get()));
  if (cairo_status(canvas.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  return canvas;
}

class CairoMetalBackend final : public MetalBackend {
 public:
  ~CairoMetalBackend() override {
    if (drawable_ != nullptr) cairo_surface_flush(drawable_.get());
  }

  const char* name() const override { return "metal"; }
  GpuContext* context() override { return &context_; }

  void setDrawableTexture(const DrawableTexture& texture, bool edr) override {
    if (frameOpen_ || drawableSet_ || texture.surface == nullptr) {
      throw std::runtime_error("Skia Metal: nieprawidłowy drawable");
    }
    drawable_.reset(cairo_surface_reference(texture.surface));
    drawableSet_ = true;
    edr_ = edr;
  }

  void beginFrame(int width, int height) override {
    if (frameOpen_ || width <= 0 || height <= 0 || !drawableSet_) {
      throw std::runtime_error("Skia Metal: brak drawable dla klatki");
    }
    CanvasRef canvas = wrapDrawable(drawable_.get(), width, height);
    if (canvas == nullptr) {
      throw std::runtime_error("Skia Metal: nie można opakować tekstury drawable");
    }
    canvas_ = std::move(canvas);
    frameOpen_ = true;
    ++framesBegun_;
  }

  cairo_t* target() override {
    if (!frameOpen_) throw std::runtime_error("Skia Metal: rysowanie poza klatką");
    return canvas_.get();
  }

  void submitFrame() override {
    if (!frameOpen_) throw std::runtime_error("Skia Metal: brak klatki do wysłania");
    // The host reads the memory directly after this, so Cairo must have written everything.
    cairo_surface_flush(cairo_get_target(canvas_.get()));
    cairo_surface_flush(drawable_.get());
    canvas_.reset();
    drawable_.reset();
    frameOpen_ = false;
    drawableSet_ = false;
    ++framesSubmitted_;
  }

  void releaseCurrentTarget() override {
    if (frameOpen_) throw std::runtime_error("Skia Metal: zwalnianie celu podczas klatki");
    canvas_.reset();
    drawable_.reset();
    drawableSet_ = false;
  }

  GpuBackendStats stats() const override {
    return {framesBegun_, framesSubmitted_, reservedCount_};
  }

 private:
  GpuContext context_;
  CairoSurfaceRef drawable_;  // the frame memory of the next or current frame
  CanvasRef canvas_;          // during a frame only
  uint64_t framesBegun_ = 0;
  uint64_t framesSubmitted_ = 0;
  uint64_t reservedCount_ = 0;
  bool drawableSet_ = false;
  bool frameOpen_ = false;
  bool edr_ = false;  // kept for the host; the frame is 8-bit sRGB either way
};

}  // namespace

std::unique_ptr<MetalBackend> makeMetalBackend() { return std::make_unique<CairoMetalBackend>(); }

}  // namespace tl::skia
