// The drawing target on Cairo image surfaces, with the state machine and texts of the GPU
// backend it stands in for.
#include <cairo.h>

#include <algorithm>
#include <array>
#include <stdexcept>

#include "render/cairo_surface_ref.h"
#include "render/gpu_context.h"
#include "render/metal_backend.h"

namespace tl::skia {
namespace {

constexpr char kOutsideFrame[] = "Skia Metal: rysowanie poza klatką";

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
    if (!frameOpen_) throw std::runtime_error(kOutsideFrame);
    if (clearPending_) {
      clearPending_ = false;
      ClearCanvas(canvas_.get(), clearColor_);
    }
    return canvas_.get();
  }

  // A whole-frame clear costs a pass over every pixel; the video usually covers most of
  // them at once, so it waits for the first user.
  void clearFrame(uint32_t argb) override {
    if (!frameOpen_) throw std::runtime_error(kOutsideFrame);
    clearPending_ = true;
    clearColor_ = argb;
    hasSkipped_ = false;
  }

  cairo_t* targetPainting(int x, int y, int width, int height) override {
    if (!frameOpen_) throw std::runtime_error(kOutsideFrame);
    if (clearPending_) {
      clearPending_ = false;
      cairo_surface_t* surface = cairo_get_target(canvas_.get());
      const int w = cairo_image_surface_get_width(surface);
      const int h = cairo_image_surface_get_height(surface);
      const int left = std::clamp(x, 0, w), top = std::clamp(y, 0, h);
      const int right = std::clamp(x + std::max(width, 0), left, w);
      const int bottom = std::clamp(y + std::max(height, 0), top, h);
      skipped_ = {left, top, right - left, bottom - top};
      hasSkipped_ = true;
      // The bands around the painted rectangle: above, below, left and right of it. A picture
      // that fills the window leaves none, and an empty fill still costs Cairo a pass of
      // its state at every frame.
      const auto band = [&](int bx, int by, int bw, int bh) {
        if (bw > 0 && bh > 0) ClearCanvas(canvas_.get(), clearColor_, bx, by, bw, bh);
      };
      band(0, 0, w, top);
      band(0, bottom, w, h - bottom);
      band(0, top, left, bottom - top);
      band(right, top, w - right, bottom - top);
    }
    return canvas_.get();
  }

  void clearSkipped() override {
    if (!frameOpen_) throw std::runtime_error(kOutsideFrame);
    if (!hasSkipped_) return;
    hasSkipped_ = false;
    ClearCanvas(canvas_.get(), clearColor_, skipped_[0], skipped_[1], skipped_[2], skipped_[3]);
  }

  void submitFrame() override {
    if (!frameOpen_) throw std::runtime_error("Skia Metal: brak klatki do wysłania");
    if (clearPending_) target();  // nothing drew: the frame is the clear colour
    // The host reads the memory directly after this, so Cairo must have written everything.
    cairo_surface_flush(cairo_get_target(canvas_.get()));
    cairo_surface_flush(drawable_.get());
    canvas_.reset();
    drawable_.reset();
    frameOpen_ = false;
    clearPending_ = false;
    hasSkipped_ = false;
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
  bool clearPending_ = false;  // clearFrame's clear is still to be done
  uint32_t clearColor_ = 0;
  bool hasSkipped_ = false;  // the clear left out a rectangle for targetPainting's caller
  std::array<int, 4> skipped_{};  // x, y, width, height
  bool edr_ = false;  // kept for the host; the frame is 8-bit sRGB either way
};

}  // namespace

void ClearCanvas(cairo_t* canvas, uint32_t argb, int x, int y, int width, int height) {
  cairo_save(canvas);
  cairo_identity_matrix(canvas);
  cairo_reset_clip(canvas);
  cairo_set_operator(canvas, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(canvas, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                        (argb & 0xFF) / 255.0, (argb >> 24) / 255.0);
  if (width >= 0 && height >= 0) {
    cairo_rectangle(canvas, x, y, width, height);
    cairo_fill(canvas);
  } else {
    cairo_paint(canvas);
  }
  cairo_restore(canvas);
}

void GpuBackend::clearFrame(uint32_t argb) { ClearCanvas(target(), argb); }

cairo_t* GpuBackend::targetPainting(int, int, int, int) { return target(); }

void GpuBackend::clearSkipped() {}  // this one never skips

std::unique_ptr<MetalBackend> makeMetalBackend() { return std::make_unique<CairoMetalBackend>(); }

}  // namespace tl::skia
