// Finished drawings (nine-slices here) copied from the cache are the pixels drawing the cells gives (to one
// level of rounding), at any sub-pixel place and scale; the cache stays within its bounds.
#include "render/drawing_cache.h"

#include <cstring>

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/cairo_canvas.h"
#include "render/style_atlas.h"

namespace {

using tl::skia::DrawingCache;
using tl::skia::Patch;
using tl::skia::Rect;

// The 40 and 30 match the size of the image Piece() makes, so the two must change together. Draw()
// also uses the bytes of this value as the cache key.
constexpr Patch kPatch{0, 0, 40, 30, 8, 6, 10, 6, 2};

// A piece with a different colour in every pixel, so any shift or filtering change shows.
cairo_surface_t* Piece() {
  cairo_surface_t* piece = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 30);
  auto* data = cairo_image_surface_get_data(piece);
  const int stride = cairo_image_surface_get_stride(piece);
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) {
      const uint32_t alpha = (x + y) % 5 == 0 ? 128 : 255;
      // Cairo's ARGB32 holds colours already multiplied by alpha. At x = 5, y = 0 alpha is 128, so
      // red is 30 * 128 / 255 = 15 and blue is 90 * 128 / 255 = 45.
      const uint32_t r = (x * 6) * alpha / 255, g = (y * 8) * alpha / 255, b = 90 * alpha / 255;
      reinterpret_cast<uint32_t*>(data + y * stride)[x] = alpha << 24 | r << 16 | g << 8 | b;
    }
  }
  // Cairo must be told that the pixels were written behind its back before the surface is used as
  // a source.
  cairo_surface_mark_dirty(piece);
  return piece;
}

struct Canvas {
  Canvas() : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 160)),
             cr(cairo_create(surface)) {
    // An opaque, non-black ground makes the half-transparent pixels of the piece show how they
    // were blended.
    cairo_set_source_rgb(cr, 0.1, 0.2, 0.3);
    cairo_paint(cr);
  }
  ~Canvas() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  std::vector<uint32_t> pixels() const {
    // Finishes pending drawing, so that the memory read next holds it.
    cairo_surface_flush(surface);
    const auto* data = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface));
    // One flat copy is enough because an ARGB32 row of 200 pixels takes exactly 800 bytes, with no
    // padding between rows.
    return std::vector<uint32_t>(data, data + 200 * 160);
  }
  // Declared before cr, since members are initialised in declaration order and cairo_create()
  // needs the surface.
  cairo_surface_t* surface;
  cairo_t* cr;
};

// The largest difference of one channel between two drawings: filtering into the image and
// blending it afterwards may round one step apart from filtering and blending at once.
int LargestDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  int largest = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    for (int shift = 0; shift < 32; shift += 8) {
      // The channels become signed before the subtraction; 15 - 16 in unsigned arithmetic would
      // wrap to a huge value.
      largest = std::max(largest, std::abs(static_cast<int>((a[i] >> shift) & 255) -
                                           static_cast<int>((b[i] >> shift) & 255)));
    }
  }
  return largest;
}

void Draw(DrawingCache& cache, cairo_t* cr, cairo_surface_t* piece, const Rect& destination) {
  const auto slice = tl::skia::nineSliceCells(kPatch, destination);
  // Zeroed first, so any bytes the patch does not fill are equal in every call and equal patches
  // give equal keys.
  DrawingCache::What what{};
  std::memcpy(what.data(), &kPatch, sizeof kPatch);
  // The cells go to the target the cache passes in, not to cr, because the cache may be filling an
  // image of its own.
  cache.draw(cr, what, destination, [&](cairo_t* target) {
    for (int i = 0; i < slice.count; ++i) {
      tl::skia::canvas::drawImageRect(target, piece, slice.cells[i].source,
                                      slice.cells[i].destination, 1,
                                      tl::skia::canvas::Sampling::Loose);
    }
  });
}

TEST(DrawingCache, CopiesAreTheDrawnPixelsAtAnyPlaceAndScale) {
  cairo_surface_t* piece = Piece();
  struct Case {
    Rect destination;
    double scale, x, y;
  };
  const Case cases[] = {
      {{10, 10, 90, 60}, 1, 0, 0},         {{10.25f, 10.5f, 90.75f, 61.3f}, 1, 0, 0},
      {{10, 10, 60, 40}, 1.5, 0.3, 0.7},   {{3, 4, 13, 9}, 2, 0, 0},
      {{0.4f, 0.6f, 70, 55}, 1.25, 5.5, 2}, {{20, 20, 21, 80}, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.destination.left) + " x" + std::to_string(c.scale));
    // With no room for entries or bytes this cache keeps nothing, so it gives the reference
    // drawing.
    DrawingCache direct(0, 0);
    DrawingCache cached(16, 1 << 20);
    Canvas want, first, again;
    for (Canvas* canvas : {&want, &first, &again}) {
      // Translating before scaling keeps the offset in device pixels: at scale 1.5 and offset 0.3,
      // a left edge of 10 lands at 15.3.
      cairo_translate(canvas->cr, c.x, c.y);
      cairo_scale(canvas->cr, c.scale, c.scale);
    }
    Draw(direct, want.cr, piece, c.destination);
    Draw(cached, first.cr, piece, c.destination);
    Draw(cached, again.cr, piece, c.destination);
    EXPECT_EQ(cached.misses(), 1u);
    EXPECT_EQ(cached.hits(), 1u);
    EXPECT_LE(LargestDifference(first.pixels(), want.pixels()), 1);
    // Both came from the same kept image, so here no rounding difference is allowed.
    EXPECT_EQ(again.pixels(), first.pixels());
  }
  cairo_surface_destroy(piece);
}

TEST(DrawingCache, ANewSubPixelPlaceOrSizeIsANewImageAndTheOldestLeaveFirst) {
  cairo_surface_t* piece = Piece();
  Canvas canvas;
  DrawingCache cache(2, 1 << 20);
  Draw(cache, canvas.cr, piece, {10, 10, 50, 40});
  Draw(cache, canvas.cr, piece, {60, 10, 100, 40});  // whole pixels further: the same image
  EXPECT_EQ(cache.entries(), 1u);
  EXPECT_EQ(cache.hits(), 1u);
  Draw(cache, canvas.cr, piece, {10.5f, 10, 50.5f, 40});
  Draw(cache, canvas.cr, piece, {10, 10, 51, 40});
  // Three different images were made with room for two, so the first one, 40 by 30 at whole
  // pixels, has gone.
  EXPECT_EQ(cache.entries(), 2u);
  EXPECT_EQ(cache.misses(), 3u);
  Draw(cache, canvas.cr, piece, {10, 10, 50, 40});  // left first: drawn again
  EXPECT_EQ(cache.misses(), 4u);

  // A 40 by 30 drawing placed at a fraction of a pixel touches 41 columns and 31 rows, which at 4
  // bytes a pixel is 5084 bytes.
  DrawingCache small(16, 4 * 41 * 31);  // room for one image of 41 x 31 pixels
  Draw(small, canvas.cr, piece, {0.5f, 0.5f, 40.5f, 30.5f});
  Draw(small, canvas.cr, piece, {0.25f, 0.5f, 40.25f, 30.5f});
  EXPECT_EQ(small.entries(), 1u);
  EXPECT_LE(small.bytes(), 4u * 41 * 31);
  Draw(small, canvas.cr, piece, {0, 0, 120, 120});  // beyond the budget: drawn, not kept
  EXPECT_EQ(small.entries(), 1u);
  // The oversized drawing, at least 120 * 120 * 4 = 57600 bytes, is not counted as a miss and does
  // not push out the kept image.
  EXPECT_EQ(small.misses(), 2u);
  cairo_surface_destroy(piece);
}

TEST(DrawingCache, TurnedCanvasesAreDrawnDirectly) {
  cairo_surface_t* piece = Piece();
  DrawingCache direct(0, 0);
  DrawingCache cached(16, 1 << 20);
  Canvas want, got;
  for (Canvas* canvas : {&want, &got}) {
    cairo_translate(canvas->cr, 100, 20);
    cairo_rotate(canvas->cr, 0.3);
  }
  Draw(direct, want.cr, piece, {0, 0, 80, 50});
  Draw(cached, got.cr, piece, {0, 0, 80, 50});
  EXPECT_EQ(cached.entries(), 0u);
  // Exact equality holds because neither drawing passes through a cached image.
  EXPECT_EQ(got.pixels(), want.pixels());
  cairo_surface_destroy(piece);
}

}  // namespace
