/*
 * Draws coloured triangles on a Cairo context with the software rasterizer, in one of two ways.
 * DrawTriangleMesh first tries DrawDirect, which maps the vertices to the target image's own
 * pixels and blends into them once per clip rectangle. DrawDirect makes its checks before it
 * touches a pixel, so when it returns false the same vertices can go to DrawThroughTemporary
 * without being drawn twice. That path rasterizes into a transparent image covering the visible
 * part and lets Cairo paint it through the clip.
 */
#include "playback/audio/cairo_triangle_mesh.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace tl::skia {
namespace {

// A temporary image larger than this (in pixels) is not made; such a draw is dropped.
constexpr double kLargestTemporaryPixels = 64.0 * 1024 * 1024;

struct ClipListDeleter {
  void operator()(cairo_rectangle_list_t* list) const { cairo_rectangle_list_destroy(list); }
};
struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};

// Starts inside out, so the first Add sets all four sides, and bounds that got no point count as
// empty.
struct Bounds {
  double x0 = std::numeric_limits<double>::infinity();
  double y0 = std::numeric_limits<double>::infinity();
  double x1 = -std::numeric_limits<double>::infinity();
  double y1 = -std::numeric_limits<double>::infinity();

  void Add(double x, double y) {
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x);
    y1 = std::max(y1, y);
  }
  bool Empty() const { return !(x0 < x1 && y0 < y1); }
};

std::vector<MeshVertex> ToDevice(const cairo_matrix_t& m, std::span<const MeshVertex> vertices) {
  std::vector<MeshVertex> out(vertices.begin(), vertices.end());
  for (auto& v : out) {
    double x = v.x;
    double y = v.y;
    cairo_matrix_transform_point(&m, &x, &y);
    v.x = static_cast<float>(x);
    v.y = static_cast<float>(y);
  }
  return out;
}

// Direct writing into the target's pixels. False when the target or state does not allow
// it; nothing is drawn then.
bool DrawDirect(cairo_t* canvas, const cairo_matrix_t& ctm, std::span<const MeshVertex> user) {
  // Between a group push and pop this is the group's surface, whose device offset is usually not
  // zero.
  cairo_surface_t* target = cairo_get_group_target(canvas);
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return false;
  const cairo_format_t format = cairo_image_surface_get_format(target);
  if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return false;
  // Below, a clip rectangle is mapped by two opposite corners, which is enough only while the axes
  // stay parallel to the pixel grid.
  if (ctm.xy != 0.0 || ctm.yx != 0.0) return false;
  // The list has to be freed even when its status is an error, so it gets its owner before the
  // check.
  std::unique_ptr<cairo_rectangle_list_t, ClipListDeleter> clips(cairo_copy_clip_rectangle_list(canvas));
  if (clips->status != CAIRO_STATUS_SUCCESS) return false;

  // Device space to the image's pixels: the group's or surface's own scale and offset.
  double scale_x = 1.0, scale_y = 1.0, offset_x = 0.0, offset_y = 0.0;
  cairo_surface_get_device_scale(target, &scale_x, &scale_y);
  cairo_surface_get_device_offset(target, &offset_x, &offset_y);
  cairo_matrix_t to_pixels = ctm;
  cairo_matrix_t device;
  cairo_matrix_init(&device, scale_x, 0.0, 0.0, scale_y, offset_x, offset_y);
  // Applies ctm first and the device scale and offset second: with a ctm scale of 2, device scale
  // 1 and offset 3, user x 10 lands on pixel 23.
  cairo_matrix_multiply(&to_pixels, &ctm, &device);

  // Cairo must finish pending drawing before the pixels are accessed, and be told afterwards that
  // they changed.
  cairo_surface_flush(target);
  const PixelTarget pixels{reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(target)),
                           cairo_image_surface_get_width(target),
                           cairo_image_surface_get_height(target),
                           cairo_image_surface_get_stride(target)};
  if (pixels.pixels == nullptr) return false;
  const std::vector<MeshVertex> mesh = ToDevice(to_pixels, user);
  for (int i = 0; i < clips->num_rectangles; ++i) {
    const cairo_rectangle_t& r = clips->rectangles[i];
    double x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
    cairo_matrix_transform_point(&to_pixels, &x0, &y0);
    cairo_matrix_transform_point(&to_pixels, &x1, &y1);
    const auto pixel = [](double v) {
      // Clamped before the cast, because converting a double beyond int's range is undefined.
      return static_cast<int>(std::clamp(std::round(v), -1.0e9, 1.0e9));
    };
    // A negative scale swaps the corners, hence the min and max.
    const PixelClip clip{pixel(std::min(x0, x1)), pixel(std::min(y0, y1)),
                         pixel(std::max(x0, x1)), pixel(std::max(y0, y1))};
    RasterizeTriangles(pixels, clip, mesh);
  }
  cairo_surface_mark_dirty(target);
  return true;
}

void DrawThroughTemporary(cairo_t* canvas, const cairo_matrix_t& ctm,
                          std::span<const MeshVertex> user) {
  std::vector<MeshVertex> mesh = ToDevice(ctm, user);
  Bounds drawn;
  for (const auto& v : mesh) {
    // The rasterizer skips a triangle with a non-finite corner, so such a corner must not stretch
    // the bounds either.
    if (std::isfinite(v.x) && std::isfinite(v.y)) drawn.Add(v.x, v.y);
  }
  // An unbounded target (a recording surface without a clip) reports infinite extents.
  double cx0, cy0, cx1, cy1;
  cairo_clip_extents(canvas, &cx0, &cy0, &cx1, &cy1);
  Bounds clip = drawn;
  if (std::isfinite(cx0) && std::isfinite(cy0) && std::isfinite(cx1) && std::isfinite(cy1)) {
    clip = Bounds{};
    // All four corners are needed: under rotation any of them can be the outermost.
    for (const auto& [x, y] : {std::pair{cx0, cy0}, {cx1, cy0}, {cx0, cy1}, {cx1, cy1}}) {
      double dx = x, dy = y;
      cairo_user_to_device(canvas, &dx, &dy);
      clip.Add(dx, dy);
    }
  }
  const double x0 = std::floor(std::max(drawn.x0, clip.x0));
  const double y0 = std::floor(std::max(drawn.y0, clip.y0));
  const double x1 = std::ceil(std::min(drawn.x1, clip.x1));
  const double y1 = std::ceil(std::min(drawn.y1, clip.y1));
  // Tested in double before the casts below. Each side is at least 1 here, so the area limit also
  // keeps both within int.
  if (drawn.Empty() || !(x0 < x1 && y0 < y1) || (x1 - x0) * (y1 - y0) > kLargestTemporaryPixels) {
    return;
  }
  const int width = static_cast<int>(x1 - x0);
  const int height = static_cast<int>(y1 - y0);
  std::unique_ptr<cairo_surface_t, SurfaceDeleter> image(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS) return;
  cairo_surface_flush(image.get());
  const PixelTarget pixels{reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(image.get())),
                           width, height, cairo_image_surface_get_stride(image.get())};
  // Moves device point (x0, y0) to the image's corner: for x from 100.3 to 140.7, x0 is 100, the
  // width 41, and the left vertex falls at 0.3.
  RasterizeTriangles(pixels, {0, 0, width, height}, mesh, static_cast<float>(-x0),
                     static_cast<float>(-y0));
  cairo_surface_mark_dirty(image.get());

  cairo_save(canvas);
  // Has to precede the source call, which places the image by the matrix in force at that moment;
  // x0 and y0 are already device coordinates.
  cairo_identity_matrix(canvas);
  cairo_set_operator(canvas, CAIRO_OPERATOR_OVER);
  cairo_set_source_surface(canvas, image.get(), x0, y0);
  cairo_paint(canvas);
  cairo_restore(canvas);
}

}  // namespace

void DrawTriangleMesh(cairo_t* canvas, std::span<const MeshVertex> vertices) {
  if (canvas == nullptr || cairo_status(canvas) != CAIRO_STATUS_SUCCESS || vertices.size() < 3) {
    return;
  }
  cairo_matrix_t ctm;
  cairo_get_matrix(canvas, &ctm);
  if (!DrawDirect(canvas, ctm, vertices)) DrawThroughTemporary(canvas, ctm, vertices);
}

}  // namespace tl::skia
