/*
 * Draws the same overlapping rectangles once through DrawTriangleMesh and once through Cairo's own
 * fill, then compares the pixels. The comparison is repeated under several transforms, clips, a
 * device offset and a group, on two pixel formats. Further tests replay the mesh from a recording
 * surface and pass contexts that cannot be drawn on. Each Image starts with the same opaque
 * background, so blending errors show up as colour differences.
 */
#include "playback/audio/cairo_triangle_mesh.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

using tl::skia::DrawTriangleMesh;
using tl::skia::MeshVertex;

constexpr int kSize = 64;

struct Image {
  cairo_surface_t* surface;
  explicit Image(cairo_format_t format = CAIRO_FORMAT_ARGB32)
      : surface(cairo_image_surface_create(format, kSize, kSize)) {
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.1, 0.2, 0.3);
    cairo_paint(cr);
    cairo_destroy(cr);
  }
  ~Image() { cairo_surface_destroy(surface); }
  uint32_t at(int x, int y) const {
    // Cairo may hold back drawing, so the surface is flushed before its memory is read. The stride
    // counts bytes, which is why the row is found on the byte pointer before the cast to 32-bit
    // pixels.
    cairo_surface_flush(surface);
    const auto* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    return reinterpret_cast<const uint32_t*>(row)[x];
  }
};

// Pixel-aligned rectangles in user space, drawn both as a mesh and by Cairo's own fill.
const struct {
  double x, y, w, h;
  // Alpha sits in the top byte and the colour is not premultiplied: opaque, about half and about a
  // quarter. The first two rectangles overlap at x 8 to 12, y 5 to 9, so drawing them in the wrong
  // order changes pixels.
  uint32_t argb;
} kRects[] = {{2, 3, 10, 6, 0xFFE03010}, {8, 5, 12, 12, 0x8020F060}, {0, 20, 16, 4, 0x40FFFFFF}};

std::vector<MeshVertex> Mesh() {
  std::vector<MeshVertex> v;
  for (const auto& r : kRects) {
    const float x0 = static_cast<float>(r.x), y0 = static_cast<float>(r.y);
    const float x1 = static_cast<float>(r.x + r.w), y1 = static_cast<float>(r.y + r.h);
    // Two triangles per rectangle share the diagonal from (x0, y0) to (x1, y1). A pixel on that
    // edge must be painted once, or the translucent rectangles would show a seam.
    v.insert(v.end(), {{x0, y0, r.argb}, {x1, y0, r.argb}, {x1, y1, r.argb},
                       {x0, y0, r.argb}, {x1, y1, r.argb}, {x0, y1, r.argb}});
  }
  return v;
}

void FillWithCairo(cairo_t* cr) {
  // Hard edges are needed for the comparison, since a turned or scaled edge must not leave partly
  // covered pixels in the reference.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  for (const auto& r : kRects) {
    cairo_set_source_rgba(cr, ((r.argb >> 16) & 0xFF) / 255.0, ((r.argb >> 8) & 0xFF) / 255.0,
                          (r.argb & 0xFF) / 255.0, (r.argb >> 24) / 255.0);
    cairo_rectangle(cr, r.x, r.y, r.w, r.h);
    cairo_fill(cr);
  }
}

TEST(CairoTriangleMesh, FollowsTheContextLikeCairoItself) {
  struct Case {
    const char* what;
    std::function<void(cairo_t*)> setup;
    bool group;
    double device_x, device_y;
  };
  const Case cases[] = {
      {"plain", [](cairo_t*) {}, false, 0, 0},
      {"translated and scaled", [](cairo_t* cr) { cairo_translate(cr, 5, 7); cairo_scale(cr, 2, 1); }, false, 0, 0},
      {"device offset", [](cairo_t*) {}, false, 9, 4},
      {"rectangular clip", [](cairo_t* cr) { cairo_rectangle(cr, 4, 4, 10, 30); cairo_clip(cr); }, false, 0, 0},
      {"two clip rectangles", [](cairo_t* cr) {
         cairo_rectangle(cr, 0, 0, 6, 40); cairo_rectangle(cr, 10, 0, 6, 40); cairo_clip(cr); }, false, 0, 0},
      {"inside a group", [](cairo_t* cr) { cairo_translate(cr, 3, 1); }, true, 0, 0},
      {"rotated a quarter turn", [](cairo_t* cr) { cairo_translate(cr, 40, 0); cairo_rotate(cr, M_PI / 2); }, false, 0, 0},
      {"round clip", [](cairo_t* cr) {
         cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE); cairo_arc(cr, 10, 10, 9, 0, 2 * M_PI); cairo_clip(cr); }, false, 0, 0},
  };
  for (const auto format : {CAIRO_FORMAT_ARGB32, CAIRO_FORMAT_RGB24}) {
    for (const auto& c : cases) {
      Image mesh(format), cairo(format);
      for (Image* image : {&mesh, &cairo}) {
        cairo_surface_set_device_offset(image->surface, c.device_x, c.device_y);
        cairo_t* cr = cairo_create(image->surface);
        // The group is pushed before the setup runs, so the transform and clip act on drawing
        // inside the group.
        if (c.group) cairo_push_group(cr);
        c.setup(cr);
        if (image == &mesh) {
          cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);  // ignored: the mesh always blends over
          DrawTriangleMesh(cr, Mesh());
        } else {
          FillWithCairo(cr);
        }
        if (c.group) {
          // Popping the group also restores the state saved by the push. The identity matrix and
          // cleared clip make sure the group is composited one to one, without applying the setup
          // a second time.
          cairo_pop_group_to_source(cr);
          cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
          cairo_identity_matrix(cr);
          cairo_reset_clip(cr);
          cairo_paint(cr);
        }
        ASSERT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS) << c.what;
        cairo_destroy(cr);
      }
      int differing = 0, changed = 0;
      for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
          const uint32_t a = mesh.at(x, y), b = cairo.at(x, y);
          // Counts reference pixels that differ from the bare background, so that a case in which
          // neither side draws anything cannot pass.
          changed += b != Image(format).at(0, 0);
          // Only the three colour bytes are compared, because the top byte of RGB24 is unused. A
          // difference of 1 per channel is allowed for rounding, and the break counts a pixel once
          // however many channels differ.
          for (int shift = 0; shift < 24; shift += 8) {
            const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
            if (std::abs(d) > 1) {
              ++differing;
              break;
            }
          }
        }
      }
      EXPECT_EQ(differing, 0) << c.what << " format " << format;
      EXPECT_GT(changed, 20) << c.what;
    }
  }
}

TEST(CairoTriangleMesh, AnImageIsDrawnOnNonImageTargetsToo) {
  // A recording surface replayed onto an image gives the same pixels.
  Image direct;
  cairo_t* cr = cairo_create(direct.surface);
  DrawTriangleMesh(cr, Mesh());
  cairo_destroy(cr);

  Image replayed;
  // Null extents make the recording unbounded, so nothing is cut off before the replay.
  cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
  cr = cairo_create(recording);
  DrawTriangleMesh(cr, Mesh());
  cairo_destroy(cr);
  cr = cairo_create(replayed.surface);
  cairo_set_source_surface(cr, recording, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(recording);

  // Both surfaces are ARGB32 here, so alpha is compared along with the colours.
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x)
      for (int shift = 0; shift < 32; shift += 8)
        ASSERT_NEAR(static_cast<int>((direct.at(x, y) >> shift) & 0xFF),
                    static_cast<int>((replayed.at(x, y) >> shift) & 0xFF), 1) << x << "," << y;
}

TEST(CairoTriangleMesh, NullOrFailedContextsAreLeftAlone) {
  DrawTriangleMesh(nullptr, Mesh());
  Image image;
  cairo_t* cr = cairo_create(image.surface);
  cairo_scale(cr, 0, 0);  // puts the context into an error state
  DrawTriangleMesh(cr, Mesh());
  cairo_destroy(cr);
  // Pixel (5, 5) lies inside the first, opaque rectangle, so any drawing would have changed it
  // from the background.
  EXPECT_EQ(image.at(5, 5), Image().at(5, 5));
}

}  // namespace
