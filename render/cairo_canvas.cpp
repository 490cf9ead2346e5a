/*
 * Draws rectangles, rounded rectangles, lines, strokes and scaled images on a Cairo context,
 * mostly with hard pixel edges. The drawing functions work inside a SaveRestore, so antialiasing,
 * source and transform changes do not leak to the caller; they set up the state, start a fresh
 * path and paint it. Where a pattern is the source, it is set before the tie shift, because Cairo
 * fixes a pattern to the transform in force at that moment. Matrices that might be singular are
 * tested on a copy first, since an error puts a Cairo context into a lasting state in which it
 * draws nothing.
 */
#include "render/cairo_canvas.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "render/cairo_surface_ref.h"

namespace tl::skia::canvas {
namespace {

// Shift 24 picks alpha, 16 red, 8 green and 0 blue; a byte of 0x80 becomes 128 / 255, about 0.502.
double channel(uint32_t argb, int shift) { return ((argb >> shift) & 0xFF) / 255.0; }

// A line width in user units for `width`; 0 stands for one device pixel.
double strokeWidth(cairo_t* canvas, float width) {
  // Negative and NaN widths fail this test too and get the one-pixel width.
  if (width > 0) return width;
  double dx = 1;
  double dy = 1;
  // Under scales of 2 across and 4 down, a device pixel is 0.5 by 0.25 units. Taking the larger,
  // 0.5, keeps a line at least one pixel thick in both directions.
  cairo_device_to_user_distance(canvas, &dx, &dy);
  return std::max(std::fabs(dx), std::fabs(dy));
}

// Plain (aliased) drawing covers a pixel whose centre lies inside the shape. On an edge exactly
// through a centre Cairo takes the pixel after the edge's left or top side, the renderer's
// rules the one before: a one-pixel stroke along x = 0 must colour column 0, not column -1.
// A shift of 1/256 device pixel settles every such tie the renderer's way and nothing else.
void shiftTiesToPixelCentres(cairo_t* canvas) {
  // Converted to user units so that the shift is the same on the device whatever the scale: at
  // scale 2 it is 1/512 unit. The changed transform stays in force, so the caller must put it
  // back.
  double dx = 1.0 / 256;
  double dy = 1.0 / 256;
  cairo_device_to_user_distance(canvas, &dx, &dy);
  cairo_translate(canvas, dx, dy);
}

bool invertible(const cairo_matrix_t& matrix) {
  // cairo_matrix_invert overwrites its argument, hence the copy.
  cairo_matrix_t copy = matrix;
  return cairo_matrix_invert(&copy) == CAIRO_STATUS_SUCCESS;
}

}  // namespace

SaveRestore::SaveRestore(cairo_t* canvas) : canvas_(canvas) { cairo_save(canvas_); }
SaveRestore::~SaveRestore() { cairo_restore(canvas_); }

// Written as a negation because comparisons with NaN are false. Infinite edges can pass as
// non-empty, which is why isFinite is a separate test.
bool isEmpty(const Rect& rect) { return !(rect.right > rect.left && rect.bottom > rect.top); }

bool isFinite(const Rect& rect) {
  return std::isfinite(rect.left) && std::isfinite(rect.top) && std::isfinite(rect.right) &&
         std::isfinite(rect.bottom);
}

uint32_t alphaScaled(uint32_t argb, float opacity) {
  // std::clamp lets NaN through, and converting NaN to an integer is undefined, so it counts as
  // transparent. For example, alpha 255 at opacity 0.5 gives 127.5 + 0.5 = 128.
  const float o = std::isnan(opacity) ? 0.0f : std::clamp(opacity, 0.0f, 1.0f);
  const auto alpha = static_cast<uint32_t>(static_cast<float>(argb >> 24) * o + 0.5f);
  return (std::min(alpha, 255u) << 24) | (argb & 0x00FFFFFF);
}

void setSourceArgb(cairo_t* canvas, uint32_t argb) {
  // Cairo expects colour that is not premultiplied here, so argb must not have its colour bytes
  // scaled by alpha.
  cairo_set_source_rgba(canvas, channel(argb, 16), channel(argb, 8), channel(argb, 0),
                        channel(argb, 24));
}

void clipRect(cairo_t* canvas, const Rect& rect) {
  const cairo_antialias_t antialias = cairo_get_antialias(canvas);
  // Matrix and antialiasing are put back by hand: a SaveRestore would also undo the clip this
  // function is meant to leave behind.
  cairo_matrix_t matrix;
  cairo_get_matrix(canvas, &matrix);
  cairo_set_antialias(canvas, CAIRO_ANTIALIAS_NONE);
  shiftTiesToPixelCentres(canvas);
  cairo_new_path(canvas);
  if (isEmpty(rect) || !isFinite(rect)) {
    // An empty clip hides later drawing until the caller restores; skipping the clip would let
    // that drawing through instead.
    cairo_rectangle(canvas, 0, 0, 0, 0);
  } else {
    cairo_rectangle(canvas, rect.left, rect.top, rect.width(), rect.height());
  }
  cairo_clip(canvas);
  // Cairo holds the clip in device space, so resetting the matrix does not move it.
  cairo_set_matrix(canvas, &matrix);
  cairo_set_antialias(canvas, antialias);
}

void fillRect(cairo_t* canvas, const Rect& rect, uint32_t argb, Edges edges) {
  if (isEmpty(rect)) return;
  SaveRestore saved(canvas);
  if (edges == Edges::Aliased) {
    cairo_set_antialias(canvas, CAIRO_ANTIALIAS_NONE);
    shiftTiesToPixelCentres(canvas);
  } else {
    cairo_set_antialias(canvas, CAIRO_ANTIALIAS_DEFAULT);
  }
  setSourceArgb(canvas, argb);
  cairo_new_path(canvas);
  cairo_rectangle(canvas, rect.left, rect.top, rect.width(), rect.height());
  cairo_fill(canvas);
}

void fillRect(cairo_t* canvas, const Rect& rect, cairo_pattern_t* pattern) {
  if (isEmpty(rect)) return;
  SaveRestore saved(canvas);
  cairo_set_antialias(canvas, CAIRO_ANTIALIAS_NONE);
  // Set before the shift, so only the rectangle's edges move and the gradient stays where it was.
  cairo_set_source(canvas, pattern);
  shiftTiesToPixelCentres(canvas);
  cairo_new_path(canvas);
  cairo_rectangle(canvas, rect.left, rect.top, rect.width(), rect.height());
  cairo_fill(canvas);
}

void fillRoundRect(cairo_t* canvas, const Rect& rect, float radiusX, float radiusY,
                   uint32_t argb, Edges edges) {
  if (isEmpty(rect)) return;
  double rx = radiusX;
  double ry = radiusY;
  // Also catches NaN radii and keeps zero out of the divisions below.
  if (!(rx > 0) || !(ry > 0)) {
    fillRect(canvas, rect, argb, edges);
    return;
  }
  // Corners that would overlap shrink together, keeping their proportion.
  const double w = rect.width();
  const double h = rect.height();
  // A 100 by 20 rectangle with radii of 20 gives min(1, 2.5, 0.5) = 0.5, so both radii become 10
  // and the short sides turn into half circles.
  const double k = std::min({1.0, w / (2 * rx), h / (2 * ry)});
  rx *= k;
  ry *= k;
  SaveRestore saved(canvas);
  cairo_set_antialias(canvas, edges == Edges::Aliased ? CAIRO_ANTIALIAS_NONE
                                                      : CAIRO_ANTIALIAS_DEFAULT);
  setSourceArgb(canvas, argb);
  cairo_new_path(canvas);
  // Quarter ellipses as Bézier curves, so no scaled transform is needed.
  constexpr double kKappa = 0.5522847498307936;
  const double l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
  // Distance of a control point from its end of the arc, towards the corner. With rx = 10 it is
  // about 5.52, leaving the control point 4.48 short of the corner.
  const double cx = rx * kKappa, cy = ry * kKappa;
  cairo_move_to(canvas, l + rx, t);
  cairo_line_to(canvas, r - rx, t);
  cairo_curve_to(canvas, r - rx + cx, t, r, t + ry - cy, r, t + ry);
  cairo_line_to(canvas, r, b - ry);
  cairo_curve_to(canvas, r, b - ry + cy, r - rx + cx, b, r - rx, b);
  cairo_line_to(canvas, l + rx, b);
  cairo_curve_to(canvas, l + rx - cx, b, l, b - ry + cy, l, b - ry);
  cairo_line_to(canvas, l, t + ry);
  cairo_curve_to(canvas, l, t + ry - cy, l + rx - cx, t, l + rx, t);
  cairo_close_path(canvas);
  cairo_fill(canvas);
}

void strokeRect(cairo_t* canvas, const Rect& rect, uint32_t argb, float width) {
  SaveRestore saved(canvas);
  cairo_set_antialias(canvas, CAIRO_ANTIALIAS_NONE);
  setSourceArgb(canvas, argb);
  cairo_set_line_width(canvas, strokeWidth(canvas, width));
  shiftTiesToPixelCentres(canvas);
  // Mitred joins keep the corners square; the stroke lies half inside and half outside the
  // rectangle.
  cairo_set_line_join(canvas, CAIRO_LINE_JOIN_MITER);
  cairo_new_path(canvas);
  cairo_rectangle(canvas, rect.left, rect.top, rect.width(), rect.height());
  cairo_stroke(canvas);
}

void strokeLine(cairo_t* canvas, float x0, float y0, float x1, float y1, uint32_t argb,
                float width) {
  SaveRestore saved(canvas);
  cairo_set_antialias(canvas, CAIRO_ANTIALIAS_NONE);
  setSourceArgb(canvas, argb);
  cairo_set_line_width(canvas, strokeWidth(canvas, width));
  shiftTiesToPixelCentres(canvas);
  // Butt caps end the line exactly at its end points.
  cairo_set_line_cap(canvas, CAIRO_LINE_CAP_BUTT);
  cairo_new_path(canvas);
  cairo_move_to(canvas, x0, y0);
  cairo_line_to(canvas, x1, y1);
  cairo_stroke(canvas);
}

void drawImageRect(cairo_t* canvas, cairo_surface_t* image, const Rect& source,
                   const Rect& destination, float alpha, Sampling sampling) {
  if (image == nullptr || isEmpty(source) || isEmpty(destination) || !isFinite(source) ||
      !isFinite(destination)) {
    return;
  }
  const double imageWidth = cairo_image_surface_get_width(image);
  const double imageHeight = cairo_image_surface_get_height(image);
  // Strict sampling reads a view of whole pixels around the source rectangle, padded at its
  // edges, so filtering never reaches a neighbouring piece of a sheet.
  CairoSurfaceRef view;
  cairo_surface_t* sampled = image;
  double originX = 0;
  double originY = 0;
  if (sampling == Sampling::Strict) {
    // Rounded outwards: a source from 10.3 to 20.6 reads columns 10 up to 21.
    originX = std::clamp(std::floor(static_cast<double>(source.left)), 0.0, imageWidth);
    originY = std::clamp(std::floor(static_cast<double>(source.top)), 0.0, imageHeight);
    const double right = std::clamp(std::ceil(static_cast<double>(source.right)), 0.0, imageWidth);
    const double bottom =
        std::clamp(std::ceil(static_cast<double>(source.bottom)), 0.0, imageHeight);
    // A source wholly outside the image is clamped to nothing.
    if (!(right > originX && bottom > originY)) return;
    view.reset(cairo_surface_create_for_rectangle(image, originX, originY, right - originX,
                                                  bottom - originY));
    // Cairo reports failure through an error surface instead of null, so the status has to be
    // checked.
    if (cairo_surface_status(view.get()) != CAIRO_STATUS_SUCCESS) return;
    sampled = view.get();
  }
  const double sx = (static_cast<double>(source.right) - source.left) /
                    (static_cast<double>(destination.right) - destination.left);
  const double sy = (static_cast<double>(source.bottom) - source.top) /
                    (static_cast<double>(destination.bottom) - destination.top);
  cairo_matrix_t matrix;
  // Maps destination points to image points, the direction Cairo wants. With source.left 10.3,
  // originX 10, destination.left 100 and sx 0.5, the offset is -49.7, so x = 100 lands on 0.3
  // within the view.
  cairo_matrix_init(&matrix, sx, 0, 0, sy, source.left - originX - destination.left * sx,
                    source.top - originY - destination.top * sy);
  if (!invertible(matrix)) return;

  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(sampled);
  cairo_pattern_set_matrix(pattern, &matrix);
  // Repeats the border pixels, so filtering at the edges does not blend in transparency.
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
  {
    SaveRestore saved(canvas);
    cairo_set_antialias(canvas, CAIRO_ANTIALIAS_NONE);
    cairo_set_source(canvas, pattern);
    cairo_new_path(canvas);
    // Only the rectangle's edges move: the image keeps the space it was set in.
    shiftTiesToPixelCentres(canvas);
    cairo_rectangle(canvas, destination.left, destination.top, destination.width(),
                    destination.height());
    const float a = std::isnan(alpha) ? 0.0f : std::clamp(alpha, 0.0f, 1.0f);
    if (a >= 1) {
      cairo_fill(canvas);
    } else if (a > 0) {
      // cairo_fill takes no alpha, so the shape becomes a clip and the paint carries the alpha;
      // SaveRestore removes the clip.
      cairo_clip(canvas);
      cairo_paint_with_alpha(canvas, a);
    }
  }
  // Drops this function's own reference; the context held its own while drawing.
  cairo_pattern_destroy(pattern);
}

// Tries the transform on a copy of the matrix, so the canvas is unchanged. A scale of 0 gives
// false.
bool canScale(cairo_t* canvas, double x, double y, double scale) {
  cairo_matrix_t matrix;
  cairo_get_matrix(canvas, &matrix);
  cairo_matrix_translate(&matrix, x, y);
  cairo_matrix_scale(&matrix, scale, scale);
  return invertible(matrix);
}

}  // namespace tl::skia::canvas
