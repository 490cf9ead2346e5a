#include "playback/video/cairo_video_renderer.h"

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

// Where the whole frame, unflipped and unturned, lands on whole device pixels that the canvas
// draws to directly and may change all of: an opaque frame converted there gives exactly the
// pixels the copy of a converted picture would, without the picture. False otherwise.
bool DirectArea(cairo_t* canvas, const cairo_matrix_t& frameToDevice, double frameWidth,
                double frameHeight, int width, int height, int& x, int& y) {
  if (!Near(frameToDevice.xy, 0) || !Near(frameToDevice.yx, 0) || !(frameToDevice.xx > 0) ||
      !(frameToDevice.yy > 0) || !NearInteger(frameToDevice.x0) || !NearInteger(frameToDevice.y0) ||
      !Near(frameToDevice.xx * frameWidth, width) || !Near(frameToDevice.yy * frameHeight, height)) {
    return false;
  }
  const cairo_operator_t op = cairo_get_operator(canvas);
  if (op != CAIRO_OPERATOR_OVER && op != CAIRO_OPERATOR_SOURCE) return false;
  cairo_surface_t* surface = cairo_get_target(canvas);
  if (cairo_get_group_target(canvas) != surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) {
    return false;
  }
  const cairo_format_t format = cairo_image_surface_get_format(surface);
  if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return false;
  double offsetX = 0, offsetY = 0, scaleX = 1, scaleY = 1;
  cairo_surface_get_device_offset(surface, &offsetX, &offsetY);
  cairo_surface_get_device_scale(surface, &scaleX, &scaleY);
  if (offsetX != 0 || offsetY != 0 || scaleX != 1 || scaleY != 1) return false;
  x = static_cast<int>(std::lround(frameToDevice.x0));
  y = static_cast<int>(std::lround(frameToDevice.y0));
  if (x < 0 || y < 0 || x + width > cairo_image_surface_get_width(surface) ||
      y + height > cairo_image_surface_get_height(surface)) {
    return false;
  }
  // The clip must leave the whole area drawable.
  cairo_save(canvas);
  cairo_identity_matrix(canvas);
  cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(canvas);
  cairo_restore(canvas);
  bool inside = false;
  if (clip->status == CAIRO_STATUS_SUCCESS) {
    for (int i = 0; i < clip->num_rectangles && !inside; ++i) {
      const cairo_rectangle_t& r = clip->rectangles[i];
      inside = r.x <= x && r.y <= y && r.x + r.width >= x + width && r.y + r.height >= y + height;
    }
  }
  cairo_rectangle_list_destroy(clip);
  return inside;
}

}  // namespace

void CairoVideoRenderer::SurfaceRelease::operator()(cairo_surface_t* surface) const {
  cairo_surface_destroy(surface);
}

bool CairoVideoRenderer::drawRect(cairo_t* canvas, const VideoShader& shader, const Rect& source,
                                  const Rect& destination) {
  if (canvas == nullptr || !shader.image) return false;
  if (!(source.width() > 0) || !(source.height() > 0) || !(destination.width() > 0) ||
      !(destination.height() > 0)) {
    return false;
  }
  const VideoImage& image = *shader.image;
  const double frameWidth = image.width();
  const double frameHeight = image.height();
  if (frameWidth <= 0 || frameHeight <= 0) return false;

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
  bool firstDraw = false;
  if (drawnValid_ && key == drawn_) {
    ++drawnCount_;
  } else {
    lastDrawnOnce_ = !drawnValid_ || drawnCount_ == 1;
    drawn_ = key;
    drawnValid_ = true;
    drawnCount_ = 1;
    firstDraw = true;
  }

  // While every picture is drawn once (a video shown as it plays), keeping one costs a copy
  // of every frame for nothing: the whole frame at its place on the canvas's own pixels is
  // converted straight there. The first picture is too, so playing allocates no picture
  // of the screen's size. A picture drawn again is converted and kept as before, and the
  // next ones are kept too.
  int directX = 0, directY = 0;
  if (firstDraw && lastDrawnOnce_ && Near(source.left, 0) && Near(source.top, 0) &&
      Near(source.width(), frameWidth) &&
      Near(source.height(), frameHeight) &&
      DirectArea(canvas, frameToDevice, frameWidth, frameHeight, width, height, directX, directY)) {
    cairo_surface_t* surface = cairo_get_target(canvas);
    cairo_surface_flush(surface);
    const size_t stride = static_cast<size_t>(cairo_image_surface_get_stride(surface));
    uint8_t* at = cairo_image_surface_get_data(surface) + static_cast<size_t>(directY) * stride +
                  static_cast<size_t>(directX) * 4;
    const VideoTarget target{VideoOutputFormat::Bgra8, at, stride, width, height};
    if (!converter_.convert(image.planes(), shader.color, shader.adjustments, target)) return false;
    cairo_surface_mark_dirty_rectangle(surface, directX, directY, width, height);
    ++conversions_;
    // Pictures are drawn once each again: a picture kept from before (the screen's size
    // while panels moved over a frame) would only hold its memory.
    picture_.reset();
    valid_ = false;
    return true;
  }

  if (!valid_ || !(key == key_)) {
    valid_ = false;
    if (!picture_ || cairo_image_surface_get_width(picture_.get()) != width ||
        cairo_image_surface_get_height(picture_.get()) != height) {
      picture_.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
      if (cairo_surface_status(picture_.get()) != CAIRO_STATUS_SUCCESS) {
        picture_.reset();
        return false;
      }
    }
    cairo_surface_flush(picture_.get());
    const VideoTarget target{VideoOutputFormat::Bgra8, cairo_image_surface_get_data(picture_.get()),
                             static_cast<size_t>(cairo_image_surface_get_stride(picture_.get())),
                             width, height};
    if (!converter_.convert(image.planes(), shader.color, shader.adjustments, target)) return false;
    cairo_surface_mark_dirty(picture_.get());
    ++conversions_;
    key_ = key;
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
  return true;
}

}  // namespace tl::skia
