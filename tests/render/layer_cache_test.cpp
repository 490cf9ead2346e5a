// Layers copied from their pictures are the pixels drawing them on the frame gives, and a
// layer is painted again exactly when its key moves: its revision, its scale, its sub-pixel
// place, the end of a drawing that holds for a while, a whole-pixel move that brings in a part
// the picture does not hold.
#include "render/layer_cache.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using tl::skia::LayerCache;

constexpr int kWidth = 160, kHeight = 120;
constexpr uint64_t kForever = std::numeric_limits<uint64_t>::max();

// A frame with a picture under the layers that differs in every pixel, as a video does.
struct Frame {
  Frame() : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight)) {
    cairo_surface_flush(surface);
    auto* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const uint32_t r = (x * 7 + y) & 255, g = (y * 5 + x * 3) & 255, b = (x * y) & 255;
        reinterpret_cast<uint32_t*>(data + y * stride)[x] = 0xFF000000u | r << 16 | g << 8 | b;
      }
    }
    cairo_surface_mark_dirty(surface);
    cr = cairo_create(surface);
  }
  ~Frame() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  std::vector<uint32_t> pixels() const {
    cairo_surface_flush(surface);
    const auto* data = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface));
    return std::vector<uint32_t>(data, data + kWidth * kHeight);
  }
  cairo_surface_t* surface;
  cairo_t* cr;
};

// A layer of 60 x 40 scene pixels: a translucent band, an antialiased disc and a thin line
// beside each other (translucent drawings over one another blend apart by rounding, which the
// renderer's tests bound), in a colour that tells its revision.
struct Layer {
  uint64_t revision = 1;
  int painted = 0;
  uint64_t holdsUntil = kForever;
  bool spill = false;  // also draws far outside its area

  void draw(cairo_t* canvas, double x, double y, double scale) const {
    cairo_save(canvas);
    cairo_translate(canvas, x, y);
    cairo_scale(canvas, scale, scale);
    cairo_set_source_rgba(canvas, 0.1, 0.2, 0.3 + 0.05 * static_cast<double>(revision % 8), 0.6);
    cairo_rectangle(canvas, 0, 0, 60, 20);
    cairo_fill(canvas);
    cairo_new_sub_path(canvas);
    cairo_arc(canvas, 20.3, 30.7, 8.2, 0, 6.2831853);
    cairo_set_source_rgba(canvas, 0.9, 0.8, 0.1, 0.75);
    cairo_fill(canvas);
    cairo_move_to(canvas, 35.5, 23.25);
    cairo_line_to(canvas, 55.75, 38.5);
    cairo_set_line_width(canvas, 1.3);
    cairo_set_source_rgba(canvas, 1, 1, 1, 0.5);
    cairo_stroke(canvas);
    if (spill) {
      cairo_rectangle(canvas, 50, 10, 40, 10);
      cairo_set_source_rgba(canvas, 1, 0, 0, 1);
      cairo_fill(canvas);
    }
    cairo_restore(canvas);
  }
  LayerCache::Placement placement(double x, double y, double scale) const {
    LayerCache::Placement p;
    p.revision = revision;
    p.scale = scale;
    p.x = x;
    p.y = y;
    p.left = -1;
    p.top = -1;
    p.right = 60 * scale + 1;
    p.bottom = 40 * scale + 1;
    return p;
  }
};

struct Stage {
  LayerCache cache{64u << 20};
  uint64_t now = 0;
  uint64_t frame = 1;

  // Draws the layer through the cache onto a fresh frame, and without it onto another;
  // returns the two frames' pixels.
  std::pair<std::vector<uint32_t>, std::vector<uint32_t>> draw(Layer& layer, double x, double y,
                                                                double scale) {
    Frame cached, direct;
    cache.draw(
        cached.cr, &layer, layer.placement(x, y, scale),
        [&](cairo_t* canvas, double px, double py) {
          ++layer.painted;
          layer.draw(canvas, px, py, scale);
          return layer.holdsUntil;
        },
        [&] { return now; }, frame++);
    layer.draw(direct.cr, x, y, scale);
    return {cached.pixels(), direct.pixels()};
  }
};

TEST(LayerCache, PaintsALayerAgainOnlyWhenItsKeyMovesAndCopiesTheSamePixels) {
  struct Step {
    const char* what;
    uint64_t revision;
    double x, y, scale;
    bool paints;
  };
  const Step steps[] = {
      {"first drawing", 1, 20, 30, 1, true},
      {"unchanged", 1, 20, 30, 1, false},
      {"new revision", 2, 20, 30, 1, true},
      {"unchanged again", 2, 20, 30, 1, false},
      {"slid by whole pixels", 2, 23, 26, 1, false},
      {"slid by a fraction", 2, 23.5, 26.25, 1, true},
      {"same fraction, whole pixels further", 2, 25.5, 28.25, 1, false},
      {"other scale", 2, 25.5, 28.25, 1.5, true},
      {"back to a former revision", 1, 25.5, 28.25, 1.5, true},
      {"a whole layer's picture slid half out", 1, 130.5, 90.25, 1.5, false},
      {"drawn half out", 1, 130.75, 90.5, 1.5, true},
      {"slid in by whole pixels: a part the picture lacks", 1, 129.75, 89.5, 1.5, true},
      {"unchanged while half out", 1, 129.75, 89.5, 1.5, false},
  };
  Stage stage;
  Layer layer;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    layer.revision = step.revision;
    const int before = layer.painted;
    const auto [cached, direct] = stage.draw(layer, step.x, step.y, step.scale);
    EXPECT_EQ(layer.painted - before, step.paints ? 1 : 0);
    EXPECT_TRUE(cached == direct);
  }
  EXPECT_EQ(stage.cache.direct(), 0u);
}

TEST(LayerCache, EachLayerKeepsItsOwnPicture) {
  Stage stage;
  Layer first, second;
  second.revision = 5;
  stage.draw(first, 10, 10, 1);
  stage.draw(second, 80, 60, 1);
  second.revision = 6;
  stage.draw(second, 80, 60, 1);
  stage.draw(first, 10, 10, 1);
  EXPECT_EQ(first.painted, 1);
  EXPECT_EQ(second.painted, 2);
  EXPECT_EQ(stage.cache.entries(), 2u);
}

TEST(LayerCache, ADrawingThatHoldsForAWhileIsPaintedAgainWhenItEnds) {
  Stage stage;
  Layer layer;
  layer.holdsUntil = 600;
  stage.now = 100;
  stage.draw(layer, 10, 10, 1);
  stage.now = 599;
  stage.draw(layer, 10, 10, 1);
  EXPECT_EQ(layer.painted, 1);
  stage.now = 600;
  layer.holdsUntil = kForever;
  stage.draw(layer, 10, 10, 1);
  stage.now = 100000;
  stage.draw(layer, 10, 10, 1);
  EXPECT_EQ(layer.painted, 2);
}

TEST(LayerCache, ALayerThatDrawsOutsideItsAreaIsDrawnOnTheFrame) {
  Stage stage;
  Layer layer;
  layer.spill = true;
  for (int i = 0; i < 2; ++i) {
    const auto [cached, direct] = stage.draw(layer, 10, 10, 1);
    EXPECT_TRUE(cached == direct);
  }
  EXPECT_EQ(stage.cache.direct(), 2u);
  EXPECT_EQ(stage.cache.bytes(), 0u);
  // A new revision that stays inside is kept again.
  layer.spill = false;
  layer.revision = 2;
  stage.draw(layer, 10, 10, 1);
  const int painted = layer.painted;
  const auto [cached, direct] = stage.draw(layer, 10, 10, 1);
  EXPECT_EQ(layer.painted, painted);
  EXPECT_TRUE(cached == direct);
}

TEST(LayerCache, ATransformedCanvasIsDrawnOnDirectly) {
  LayerCache cache(64u << 20);
  Layer layer;
  Frame frame;
  cairo_scale(frame.cr, 2, 2);
  for (int i = 0; i < 2; ++i) {
    cache.draw(
        frame.cr, &layer, layer.placement(5, 5, 1),
        [&](cairo_t* canvas, double px, double py) {
          ++layer.painted;
          layer.draw(canvas, px, py, 1);
          return kForever;
        },
        [] { return uint64_t{0}; }, 1);
  }
  EXPECT_EQ(layer.painted, 2);
  EXPECT_EQ(cache.direct(), 2u);
  EXPECT_EQ(cache.entries(), 0u);
}

}  // namespace
