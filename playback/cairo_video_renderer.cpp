#include "playback/cairo_video_renderer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace tl::skia {
namespace {

constexpr int kMaxConvertedSide = 16384;
// A conversion larger than this many pixels is done at the frame's own size instead and
// scaled by Cairo (a picture zoomed far beyond the window).
constexpr double kMaxConvertedArea = 8192.0 * 8192.0;

// The device area the canvas can still draw on.
double ClipArea(cairo_t* canvas) {
  double x0, y0, x1, y1;
  cairo_save(canvas);
  cairo_identity_matrix(canvas);
  cairo_clip_extents(canvas, &x0, &y0, &x1, &y1);
  cairo_restore(canvas);
  return std::max(0.0, x1 - x0) * std::max(0.0, y1 - y0);
}

bool Near(double a, double b) { return std::fabs(a - b) < 1e-6; }

bool NearInteger(double v) { return std::fabs(v - std::round(v)) < 1e-3; }

// True when the matrix moves whole pixels onto whole pixels: every coefficient is 0 or ±1
// and the offsets are whole.
bool PixelExact(const cairo_matrix_t& m) {
  auto unitOrZero = [](double v) { return Near(v, 0) || Near(std::fabs(v), 1); };
  return unitOrZero(m.xx) && unitOrZero(m.xy) && unitOrZero(m.yx) && unitOrZero(m.yy) &&
         NearInteger(m.x0) && NearInteger(m.y0);
}

}  // namespace

void CairoVideoRenderer::SurfaceRelease::operator()(cairo_surface_t* surface) const {
  cairo_surface_destroy(surface);
}

void CairoVideoRenderer::drawRect(cairo_t* canvas, const VideoShader& shader, const Rect& source,
                                  const Rect& destination) {
  if (canvas == nullptr || !shader.image) return;
  if (!(source.width() > 0) || !(source.height() > 0) || !(destination.width() > 0) ||
      !(destination.height() > 0)) {
    return;
  }
  const VideoImage& image = *shader.image;
  const double frameWidth = image.width();
  const double frameHeight = image.height();
  if (frameWidth <= 0 || frameHeight <= 0) return;

  // Frame pixels to user space (source rectangle onto destination), then to the device.
  const double sx = destination.width() / source.width();
  const double sy = destination.height() / source.height();
  cairo_matrix_t frameToUser;
  cairo_matrix_init(&frameToUser, sx, 0, 0, sy, destination.left - source.left * sx,
                    destination.top - source.top * sy);
  cairo_matrix_t userToDevice;
  cairo_get_matrix(canvas, &userToDevice);
  cairo_matrix_t frameToDevice;
  cairo_matrix_multiply(&frameToDevice, &frameToUser, &userToDevice);

  // The size to convert at: the frame's size on the device when the mapping has no shear.
  int width = static_cast<int>(frameWidth);
  int height = static_cast<int>(frameHeight);
  const bool upright = Near(frameToDevice.xy, 0) && Near(frameToDevice.yx, 0);
  const bool turned = Near(frameToDevice.xx, 0) && Near(frameToDevice.yy, 0);
  if (upright || turned) {
    const double along = upright ? std::fabs(frameToDevice.xx) : std::fabs(frameToDevice.yx);
    const double across = upright ? std::fabs(frameToDevice.yy) : std::fabs(frameToDevice.xy);
    const double w = std::round(along * frameWidth);
    const double h = std::round(across * frameHeight);
    // Converting far more pixels than can be seen (a picture zoomed beyond the canvas) is
    // left to Cairo's scaling of the frame.
    const bool mostlyHidden = w * h > 4 * ClipArea(canvas) && w * h > frameWidth * frameHeight;
    if (w >= 1 && h >= 1 && w <= kMaxConvertedSide && h <= kMaxConvertedSide &&
        w * h <= kMaxConvertedArea && !mostlyHidden) {
      width = static_cast<int>(w);
      height = static_cast<int>(h);
    }
  }

  Key key{image.uniqueId(), shader.color, shader.adjustments, width, height};
  if (!valid_ || !(key == key_)) {
    valid_ = false;
    if (!picture_ || cairo_image_surface_get_width(picture_.get()) != width ||
        cairo_image_surface_get_height(picture_.get()) != height) {
      picture_.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
      if (cairo_surface_status(picture_.get()) != CAIRO_STATUS_SUCCESS) {
        picture_.reset();
        return;
      }
    }
    cairo_surface_flush(picture_.get());
    const VideoTarget target{VideoOutputFormat::Bgra8, cairo_image_surface_get_data(picture_.get()),
                             static_cast<size_t>(cairo_image_surface_get_stride(picture_.get())),
                             width, height};
    if (!converter_.convert(image.planes(), shader.color, shader.adjustments, target)) return;
    cairo_surface_mark_dirty(picture_.get());
    ++conversions_;
    key_ = std::move(key);
    valid_ = true;
  }

  // User space to picture pixels: back to frame pixels, then scaled to the picture.
  cairo_matrix_t userToFrame = frameToUser;
  cairo_matrix_invert(&userToFrame);
  cairo_matrix_t frameToPicture;
  cairo_matrix_init_scale(&frameToPicture, width / frameWidth, height / frameHeight);
  cairo_matrix_t userToPicture;
  cairo_matrix_multiply(&userToPicture, &userToFrame, &frameToPicture);

  cairo_matrix_t pictureToDevice = userToPicture;
  cairo_matrix_invert(&pictureToDevice);
  cairo_matrix_multiply(&pictureToDevice, &pictureToDevice, &userToDevice);

  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(picture_.get());
  cairo_pattern_set_matrix(pattern, &userToPicture);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  // Whole pixels onto whole pixels sample exactly either way; nearest takes Cairo's copy
  // paths.
  cairo_pattern_set_filter(pattern,
                           PixelExact(pictureToDevice) ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_BILINEAR);
  cairo_save(canvas);
  cairo_set_source(canvas, pattern);
  cairo_set_antialias(canvas, CAIRO_ANTIALIAS_NONE);
  cairo_new_path(canvas);
  cairo_rectangle(canvas, destination.left, destination.top, destination.width(),
                  destination.height());
  cairo_fill(canvas);
  cairo_restore(canvas);
  cairo_pattern_destroy(pattern);
}

}  // namespace tl::skia
