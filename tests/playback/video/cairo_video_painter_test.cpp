// The video layer's painting on small Cairo image surfaces, with frames of four grey
// quadrants that tell every turn and mirror apart.
#include "playback/video/cairo_video_painter.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "playback/video/metal_video_surface.h"
#include "render/metal_backend.h"
#include "tests/playback/video/video_frames.h"

namespace {

using tl::platform::MetalVideoFrame;
using tl::platform::MetalVideoSurface;
using tl::platform::kPixelFormat420f;
using tl::skia::Rect;
using tl::skia::VideoOverlay;
using tl::skia::VideoOverlaySet;
using tl::skia::VideoPlacement;
using video_test::Canvas;
using video_test::CanvasBackend;
using video_test::Red;

// A 2:1 frame of four quadrants on the surface, imported through the canvas's backend.
struct QuadrantSurface {
  // The local buffer reference ends with the constructor; from then on the surface's own reference
  // keeps the frame memory alive.
  explicit QuadrantSurface(tl::skia::GpuBackend& backend) {
    const auto buffer = video_test::QuadrantFrame(kPixelFormat420f, 16, 8);
    surface.prepare(backend, MetalVideoFrame::Retain(buffer.get(), 16, 8, 1, 1));
  }
  MetalVideoSurface surface{nullptr, false};
};

// Compares edge by edge with a small tolerance, because the painter's edges come out of
// floating-point aspect and zoom sums. The case name goes into each message, since one test runs
// many cases.
void ExpectRect(const Rect& got, const Rect& want, const std::string& what) {
  EXPECT_NEAR(got.left, want.left, 0.01) << what;
  EXPECT_NEAR(got.top, want.top, 0.01) << what;
  EXPECT_NEAR(got.right, want.right, 0.01) << what;
  EXPECT_NEAR(got.bottom, want.bottom, 0.01) << what;
}

// Paints one imported frame under different placements onto a 120 x 40 canvas. It checks the
// returned rectangle, then samples one pixel per quadrant, so a wrong turn or mirror shows even
// when the rectangle is right.
TEST(CairoVideoPainter, PlacesTurnsMirrorsAndZoomsThePicture) {
  using namespace video_test;
  // The greys are listed by their position on screen, not in the frame: for a left-right mirror,
  // tl holds the frame's top-right grey.
  struct Case {
    std::string what;
    std::function<void(VideoPlacement&)> set;
    Rect rect;
    // Grey near the top-left, top-right, bottom-left and bottom-right of the rectangle.
    int tl, tr, bl, br;
  };
  // Upright, the 2:1 frame fits the 40-pixel height as 80 x 40, centred from x = 20 to 100. Aspect
  // 1 gives 40 x 40, so the left edge is (120 - 40) / 2 = 40. A quarter turn makes the picture
  // 1:2, that is 20 x 40, from 50 to 70.
  const Case cases[] = {
      {"the frame's own aspect", [](VideoPlacement&) {}, {20, 0, 100, 40}, kTopLeft, kTopRight, kBottomLeft,
       kBottomRight},
      {"a chosen aspect", [](VideoPlacement& p) { p.aspect = 1; }, {40, 0, 80, 40}, kTopLeft, kTopRight,
       kBottomLeft, kBottomRight},
      {"fill", [](VideoPlacement& p) { p.fill = true; }, {0, 0, 120, 40}, kTopLeft, kTopRight, kBottomLeft,
       kBottomRight},
      {"mirrored", [](VideoPlacement& p) { p.flipHorizontal = true; }, {20, 0, 100, 40}, kTopRight, kTopLeft,
       kBottomRight, kBottomLeft},
      {"upside down", [](VideoPlacement& p) { p.flipVertical = true; }, {20, 0, 100, 40}, kBottomLeft,
       kBottomRight, kTopLeft, kTopRight},
      {"turned clockwise", [](VideoPlacement& p) { p.rotate90 = true; }, {50, 0, 70, 40}, kBottomLeft, kTopLeft,
       kBottomRight, kTopRight},
      {"turned and mirrored: mirrored first",
       [](VideoPlacement& p) {
         // The order shows in the greys. Mirroring gives the rows TR TL and BR BL, and turning
         // that clockwise puts BR at the top left. Turning first and mirroring afterwards would
         // put TL there, which is the result of the next case.
         p.rotate90 = true;
         p.flipHorizontal = true;
       },
       {50, 0, 70, 40}, kBottomRight, kTopRight, kBottomLeft, kTopLeft},
      {"turned and upside down is the transpose",
       [](VideoPlacement& p) {
         p.rotate90 = true;
         p.flipVertical = true;
       },
       {50, 0, 70, 40}, kTopLeft, kBottomLeft, kTopRight, kBottomRight},
      {"a turned picture at a chosen aspect is that aspect upright",
       [](VideoPlacement& p) {
         // The chosen aspect describes the picture before the turn, so 2 becomes 20 x 40 on
         // screen. Applied after the turn it would give 80 x 40.
         p.rotate90 = true;
         p.aspect = 2;
       },
       {50, 0, 70, 40}, kBottomLeft, kTopLeft, kBottomRight, kTopRight},
      {"full-screen insets zoom it",
       [](VideoPlacement& p) {
         // The insets widen the 60-unit window to 84, a factor of 1.4, and leave its height alone.
         // The 80-pixel picture becomes 112 wide about the centre at 60, hence 4 to 116.
         p.composition.fullscreen = true;
         p.composition.window_width = 60;
         p.composition.window_height = 20;
         p.composition.fullscreen_insets = {-12, 0, 12, 0};
       },
       {4, 0, 116, 40}, kTopLeft, kTopRight, kBottomLeft, kBottomRight},
  };
  Canvas canvas(120, 40);
  CanvasBackend backend(canvas);
  QuadrantSurface frame(backend);
  for (const auto& c : cases) {
    // A fresh placement per case, as the setters change just the fields they name and earlier
    // settings would otherwise carry over.
    VideoPlacement placement;
    c.set(placement);
    canvas.clear();
    const auto painted = tl::skia::PaintVideo(backend, 120, 40, placement, frame.surface);
    // This must stop the test on failure, because the optional is dereferenced next.
    ASSERT_TRUE(painted.has_value()) << c.what;
    const Rect r = *painted;
    ExpectRect(r, c.rect, c.what);
    // Sampling at 20% and 80% keeps clear of the outer edges and of the middle, where scaling may
    // blend neighbours. For 20 to 100 the columns are 36 and 84; for the narrow 50 to 70 they are
    // 54 and 66, with the quadrants meeting at 60.
    const int x0 = static_cast<int>(r.left + r.width() * 0.2), x1 = static_cast<int>(r.left + r.width() * 0.8);
    const int y0 = static_cast<int>(r.top + r.height() * 0.2), y1 = static_cast<int>(r.top + r.height() * 0.8);
    EXPECT_EQ(Red(canvas.at(x0, y0)), c.tl) << c.what;
    EXPECT_EQ(Red(canvas.at(x1, y0)), c.tr) << c.what;
    EXPECT_EQ(Red(canvas.at(x0, y1)), c.bl) << c.what;
    EXPECT_EQ(Red(canvas.at(x1, y1)), c.br) << c.what;
  }
}

// The pixel (30, 8) lies in the top-left quadrant, which covers 20 to 60 by 0 to 20. The canvas is
// not cleared between the two paints, so a second paint that drew nothing would leave the grey
// there and fail the test.
TEST(CairoVideoPainter, ColourValuesCountOnlyWithTheAdjustmentOn) {
  Canvas canvas(120, 40);
  CanvasBackend backend(canvas);
  QuadrantSurface frame(backend);
  VideoPlacement placement;
  placement.brightness = 0;  // black, once adjusted
  tl::skia::PaintVideo(backend, 120, 40, placement, frame.surface);
  EXPECT_EQ(Red(canvas.at(30, 8)), video_test::kTopLeft);
  placement.adjustColor = true;
  tl::skia::PaintVideo(backend, 120, 40, placement, frame.surface);
  EXPECT_EQ(Red(canvas.at(30, 8)), 0);
}

// Whatever the placement, nothing of what the frame memory held before stays visible: a
// picture on whole pixels spares the clear only the rectangle it covers, a picture off
// them lets the clear happen everywhere, and without a picture the whole frame is cleared.
TEST(CairoVideoPainter, NoPlacementLeavesStalePixelsOnTheWindowsBackend) {
  // Its three colour channels differ, so neither the black clear nor any grey of the picture,
  // blended or not, can be mistaken for it.
  constexpr uint32_t kStale = 0xFF123456u;
  struct Case {
    std::string what;
    std::function<void(VideoPlacement&)> set;
    bool withFrame;
  };
  // Aspect 4:3 makes the picture 53.33 pixels wide at height 40, so its sides fall between pixels.
  // The zoom stretches the 60 x 20 window to 140 x 30, which takes the 80 x 40 picture to about
  // 187 x 60, past the canvas on all four sides.
  const Case cases[] = {
      {"on whole pixels", [](VideoPlacement&) {}, true},
      {"off whole pixels", [](VideoPlacement& p) { p.aspect = 4.0 / 3; }, true},
      {"turned", [](VideoPlacement& p) { p.rotate90 = true; }, true},
      {"zoomed past the edges",
       [](VideoPlacement& p) {
         p.composition.fullscreen = true;
         p.composition.window_width = 60;
         p.composition.window_height = 20;
         p.composition.fullscreen_insets = {-40, -5, 40, 5};
       },
       true},
      {"no frame yet", [](VideoPlacement&) {}, false},
  };
  cairo_surface_t* memory = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 120, 40);
  auto backend = tl::skia::makeMetalBackend();
  QuadrantSurface frame(*backend);
  // No frame is ever prepared on this surface, so PaintVideo has no picture to place and returns
  // an empty optional.
  const MetalVideoSurface empty(nullptr, false);
  for (const auto& c : cases) {
    // The memory is refilled for each case, because the case before has overwritten it. The
    // temporary context is destroyed before the backend gets the surface.
    cairo_t* stale = cairo_create(memory);
    cairo_set_source_rgb(stale, 0x12 / 255.0, 0x34 / 255.0, 0x56 / 255.0);
    cairo_paint(stale);
    cairo_destroy(stale);
    VideoPlacement placement;
    c.set(placement);
    // The clear is requested before the picture's rectangle is known, and pixels are counted after
    // submitFrame, so the test judges the finished frame and not the moment at which the clearing
    // happens.
    backend->setDrawableTexture({memory}, false);
    backend->beginFrame(120, 40);
    backend->clearFrame(0xFF000000u);
    const auto painted =
        tl::skia::PaintVideo(*backend, 120, 40, placement, c.withFrame ? frame.surface : empty);
    backend->submitFrame();
    EXPECT_EQ(painted.has_value(), c.withFrame) << c.what;
    // Cairo requires a flush before the pixels of an image surface are read directly.
    cairo_surface_flush(memory);
    int staleCount = 0;
    for (int y = 0; y < 40; ++y) {
      // The stride is in bytes, so the row offset is added to the byte pointer before the cast to
      // 32-bit pixels.
      const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(memory) +
                                                          y * cairo_image_surface_get_stride(memory));
      for (int x = 0; x < 120; ++x) staleCount += row[x] == kStale;
    }
    EXPECT_EQ(staleCount, 0) << c.what;
  }
  cairo_surface_destroy(memory);
}

TEST(CairoVideoPainter, OverlaysMoveToThePercentWithinTheVideoRectangle) {
  struct Case {
    std::string what;
    Rect video;
    int32_t percent;
    Rect lit;  // canvas pixels the white overlay covers; empty for none
  };
  // One overlay 20 x 10 units at (10, 70) in a 100 x 100 unit display: free height 90,
  // middle 50.
  const Case cases[] = {
      {"98 leaves it where the output put it", {0, 0, 100, 100}, 98, {10, 70, 30, 80}},
      {"0 is the top", {0, 0, 100, 100}, 0, {10, 0, 30, 10}},
      {"50 is the middle", {0, 0, 100, 100}, 50, {10, 50, 30, 60}},
      {"100 is the bottom", {0, 0, 100, 100}, 100, {10, 90, 30, 100}},
      {"display units are stretched onto the video", {20, 10, 120, 60}, 98, {30, 45, 50, 50}},
      {"an empty video rectangle shows none", {20, 10, 20, 60}, 98, {}},
  };
  // The canvas is wider than any of the video rectangles reach, so an overlay drawn too far right
  // would still be seen.
  Canvas canvas(140, 100);
  CanvasBackend backend(canvas);
  // A uniformly white image stays exactly white when 4 x 2 pixels are stretched to 20 x 10, which
  // allows an exact comparison below.
  const std::vector<uint8_t> white(4 * 2 * 4, 0xFF);
  VideoOverlaySet set;
  set.overlays.push_back(
      {backend.context()->makeTextureImage(white.data(), 4, 2, 16), 4, 2, {10, 70, 30, 80}, 1.0f});
  // The destination list starts equal to the overlay's own rectangle, so any shift seen on the
  // canvas comes from the percent or the video rectangle. In the stretched case the video is 100 x
  // 50 at (20, 10): the top goes to 10 + 70 / 2 = 45 and the left to 20 + 10 = 30.
  set.destinations = {set.overlays.front().destination};
  set.displayWidth = 100;
  set.displayHeight = 100;
  for (const auto& c : cases) {
    canvas.clear();
    tl::skia::PaintVideoOverlays(backend, c.video, set, c.percent);
    int wrong = 0;
    for (int y = 0; y < 100; ++y) {
      for (int x = 0; x < 140; ++x) {
        // Half-open bounds match pixel coverage, and an empty rectangle contains no pixel. The
        // comparison counts both white missing inside and white spilled outside.
        const bool inside = x >= c.lit.left && x < c.lit.right && y >= c.lit.top && y < c.lit.bottom;
        wrong += (canvas.at(x, y) == 0xFFFFFFFFu) != inside;
      }
    }
    EXPECT_EQ(wrong, 0) << c.what;
  }
}

}  // namespace
