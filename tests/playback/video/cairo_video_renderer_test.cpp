/*
 * Draws frames of four grey quadrants through the Cairo video renderer and reads canvas pixels to
 * check where the quadrants land, how adjustments combine and what is skipped. A pixel buffer goes
 * through a MetalVideoSurface, whose shader is handed to drawRect together with a source and a
 * destination rectangle. The conversion count and keepsPicture reveal whether a draw went straight
 * onto the canvas or through a kept picture. That choice depends on earlier draws by the same
 * renderer, so in the tests that count conversions the order of the draws is part of what is
 * tested.
 */
#include "playback/video/cairo_video_renderer.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "playback/video/metal_video_surface.h"
#include "tests/playback/video/video_frames.h"

namespace {

using tl::platform::MetalVideoFrame;
using tl::platform::MetalVideoSurface;
using tl::platform::PixelBufferRef;
using tl::skia::CairoVideoRenderer;
using tl::skia::Rect;
using tl::skia::VideoShader;
using video_test::Canvas;
using video_test::CanvasBackend;
using video_test::Red;
using video_test::kBottomLeft;
using video_test::kBottomRight;
using video_test::kTopLeft;
using video_test::kTopRight;

// The quadrant frame imported through a surface, as the playback object holds it.
struct Video {
  // The scratch canvas exists to give prepare a backend; the tests draw on canvases of their own.
  // The backend is built on it, so it must be declared first, and the surface, declared last, is
  // destroyed before both.
  Canvas scratch{4, 4};
  CanvasBackend backend{scratch};
  MetalVideoSurface surface{nullptr, false};
  explicit Video(uint32_t w = 16, uint32_t h = 16) {
    const PixelBufferRef buffer = video_test::QuadrantFrame(tl::platform::kPixelFormat420f, w, h);
    surface.prepare(backend, MetalVideoFrame::Retain(buffer.get(), w, h, 1, 1));
  }
  // The dereference relies on the constructor having prepared a frame. The reference must not be
  // used after the Video is gone.
  const VideoShader& shader() const { return *surface.paint().shader; }
};

// Grey of the four quadrants of a square drawn at (8, 8)-(40, 40), sampled well inside.
struct Quadrants {
  int topLeft, topRight, bottomLeft, bottomRight;
  // Lets a test compare the four greys in a single expectation.
  bool operator==(const Quadrants&) const = default;
};
// The square is split at 24, so 14 and 34 lie 6 pixels inside its outer edges and 10 from the
// split, away from blended borders.
Quadrants Read(const Canvas& c) {
  return {Red(c.at(14, 14)), Red(c.at(34, 14)), Red(c.at(14, 34)), Red(c.at(34, 34))};
}

TEST(CairoVideoRenderer, FlipsAndQuarterTurnsPutEachQuadrantWhereTheTransformSays) {
  struct Case {
    std::string what;
    double angle;  // quarter turns, clockwise on screen
    double scaleX, scaleY;
    Quadrants want;
  };
  const Case cases[] = {
      {"upright", 0, 1, 1, {kTopLeft, kTopRight, kBottomLeft, kBottomRight}},
      {"mirrored left-right", 0, -1, 1, {kTopRight, kTopLeft, kBottomRight, kBottomLeft}},
      {"mirrored top-bottom", 0, 1, -1, {kBottomLeft, kBottomRight, kTopLeft, kTopRight}},
      {"both mirrors", 0, -1, -1, {kBottomRight, kBottomLeft, kTopRight, kTopLeft}},
      {"turned a quarter", 1, 1, 1, {kBottomLeft, kTopLeft, kBottomRight, kTopRight}},
      {"turned and mirrored", 1, -1, 1, {kBottomRight, kTopRight, kBottomLeft, kTopLeft}},
  };
  for (const auto& c : cases) {
    // A new renderer and canvas per case, so no picture kept from an earlier transform can stand
    // in for this one.
    Video video;
    Canvas canvas(48, 48);
    CairoVideoRenderer renderer;
    cairo_t* cr = canvas.get();
    // Cairo applies the last call to the points first: centre the frame on the origin, scale and
    // mirror, turn, then move to the canvas centre. For "turned and mirrored" the corner (0, 0)
    // becomes (-8, -8), then (16, -16), then (16, 16), and lands at (40, 40), so the frame's
    // top-left grey is expected at the bottom right.
    cairo_translate(cr, 24, 24);
    cairo_rotate(cr, c.angle * M_PI / 2);
    cairo_scale(cr, c.scaleX * 2, c.scaleY * 2);
    cairo_translate(cr, -8, -8);
    renderer.drawRect(cr, video.shader(), {0, 0, 16, 16}, {0, 0, 16, 16});
    EXPECT_EQ(Read(canvas), c.want) << c.what;
    // Pixel 7 is the last one left of the square and pixel 40 the first one right of it.
    EXPECT_EQ(canvas.at(7, 24), 0xFF000000u) << c.what << ": nothing outside the square";
    EXPECT_EQ(canvas.at(40, 24), 0xFF000000u) << c.what;
  }
}

TEST(CairoVideoRenderer, AnyOtherAngleIsResampledFromTheWholeFrame) {
  Video video;
  Canvas canvas(48, 48);
  CairoVideoRenderer renderer;
  cairo_t* cr = canvas.get();
  cairo_translate(cr, 24, 24);
  cairo_rotate(cr, M_PI / 6);
  cairo_translate(cr, -8, -8);
  renderer.drawRect(cr, video.shader(), {0, 0, 16, 16}, {0, 0, 16, 16});
  // The centre of the top-left quadrant (4, 4) lands at 24 + R(-4, -4).
  const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
  // With 30 degrees this gives about (22.5, 18.5), so pixel (22, 18) is read.
  const int x = static_cast<int>(24 + (-4 * c + 4 * s)), y = static_cast<int>(24 + (-4 * s - 4 * c));
  EXPECT_EQ(Red(canvas.at(x, y)), kTopLeft);
  EXPECT_EQ(canvas.at(1, 1), 0xFF000000u);
}

// One renderer serves the whole sequence, and each expected count builds on the draws before it.
// Reordering the draws or adding one changes the later counts.
TEST(CairoVideoRenderer, ConvertsOncePerFrameAndPlacement) {
  Video video;
  Canvas canvas(64, 64);
  CairoVideoRenderer renderer;
  renderer.drawRect(canvas.get(), video.shader(), {0, 0, 16, 16}, {0, 0, 32, 32});
  EXPECT_EQ(renderer.conversions(), 1u) << "the first picture goes straight onto the canvas";
  renderer.drawRect(canvas.get(), video.shader(), {0, 0, 16, 16}, {0, 0, 32, 32});
  EXPECT_EQ(renderer.conversions(), 2u) << "drawn again, it is converted once more and kept";
  renderer.drawRect(canvas.get(), video.shader(), {0, 0, 16, 16}, {0, 0, 32, 32});
  EXPECT_EQ(renderer.conversions(), 2u) << "the kept picture at the same size is copied, not converted";
  // The destination moves by 16 but stays 32 x 32, so the kept picture still fits.
  renderer.drawRect(canvas.get(), video.shader(), {0, 0, 16, 16}, {16, 16, 48, 48});
  EXPECT_EQ(renderer.conversions(), 2u) << "moving it needs no conversion";
  renderer.drawRect(canvas.get(), video.shader(), {0, 0, 16, 16}, {0, 0, 64, 64});
  EXPECT_EQ(renderer.conversions(), 3u) << "a new size does";
  // The first factor is brightness, so 2 doubles the grey checked below. The frame itself is
  // unchanged, which shows that the adjustment counts as part of what was converted.
  const auto adjusted = tl::skia::AdjustVideoShader(video.surface.paint().shader, 2, 1, 1, false);
  renderer.drawRect(canvas.get(), *adjusted, {0, 0, 16, 16}, {0, 0, 64, 64});
  EXPECT_EQ(renderer.conversions(), 4u) << "so does an adjustment";
  EXPECT_EQ(Red(canvas.at(10, 10)), 2 * kTopLeft);
  // This frame has the same size and the same greys as the first, so the new conversion shows that
  // the renderer tells frames apart by identity and not by content.
  Video next;
  renderer.drawRect(canvas.get(), next.shader(), {0, 0, 16, 16}, {0, 0, 64, 64});
  EXPECT_EQ(renderer.conversions(), 5u) << "and a new frame";
}

// A video as it plays: every frame drawn once. Each must look as a kept picture would,
// whatever the canvas's clip and placement, and a frame drawn again is kept after all.
TEST(CairoVideoRenderer, FramesDrawnOnceEachLookAsKeptPicturesDo) {
  struct Case {
    std::string what;
    double x, y, scale;
    bool clipLeftHalf;
    bool straightOntoCanvas;  // otherwise every frame is kept
  };
  // At scale 2 the picture is 32 pixels square. The clip at x = 24 cuts the one spanning 8 to 40,
  // and the one starting at 24 would end at 56 on a 48-pixel canvas.
  const Case cases[] = {
      {"on whole pixels", 8, 8, 2, false, true},
      {"at its own size in a corner", 0, 0, 1, false, true},
      {"with a clip cutting it", 8, 8, 2, true, false},
      {"half a pixel off", 8.5, 8, 2, false, false},
      {"partly outside the canvas", 24, 24, 2, false, false},
  };
  for (const auto& c : cases) {
    // Clears first, so that the canvas shows just this draw, and wraps clip and transform in save
    // and restore, since the context lives as long as the canvas and they would otherwise pile up.
    auto drawOnto = [&](Canvas& canvas, CairoVideoRenderer& renderer, const Video& video) {
      canvas.clear();
      cairo_t* cr = canvas.get();
      cairo_save(cr);
      if (c.clipLeftHalf) {
        cairo_rectangle(cr, 0, 0, 24, 48);
        cairo_clip(cr);
      }
      cairo_translate(cr, c.x, c.y);
      cairo_scale(cr, c.scale, c.scale);
      renderer.drawRect(cr, video.shader(), {0, 0, 16, 16}, {0, 0, 16, 16});
      cairo_restore(cr);
    };
    auto same = [](const Canvas& a, const Canvas& b) {
      for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
          if (a.at(x, y) != b.at(x, y)) return false;
      return true;
    };
    Canvas canvas(48, 48);
    CairoVideoRenderer renderer;
    // Three separate frames with equal content: the renderer has to treat them as new pictures.
    const Video frames[3];
    for (int i = 0; i < 3; ++i) {
      drawOnto(canvas, renderer, frames[i]);
      // The reference comes from a separate renderer that draws the frame twice, so its second
      // draw goes through a kept picture. Using the tested renderer for it would disturb that
      // renderer's count and its history of draws.
      Canvas kept(48, 48);
      CairoVideoRenderer first;  // a picture drawn twice is kept
      drawOnto(kept, first, frames[i]);
      drawOnto(kept, first, frames[i]);
      EXPECT_TRUE(same(canvas, kept)) << c.what << ", frame " << i;
    }
    EXPECT_EQ(renderer.conversions(), 3u) << c.what;
    drawOnto(canvas, renderer, frames[2]);
    drawOnto(canvas, renderer, frames[2]);
    // The last frame of the loop is drawn twice more. If it went straight onto the canvas, nothing
    // was kept, so the first redraw converts and the second copies: 4. If it was kept, both are
    // copies: 3.
    const unsigned redrawn = c.straightOntoCanvas ? 4u : 3u;
    EXPECT_EQ(renderer.conversions(), redrawn) << c.what << ": a frame drawn again is kept (converted once more if it was not)";
    Canvas kept(48, 48);
    CairoVideoRenderer first;
    drawOnto(kept, first, frames[2]);
    drawOnto(kept, first, frames[2]);
    EXPECT_TRUE(same(canvas, kept)) << c.what << ", frame drawn again";
    // Two draws of a new frame cost one conversion here, not two, because the first draw after a
    // repeated frame already keeps its picture.
    const Video next;
    drawOnto(canvas, renderer, next);
    drawOnto(canvas, renderer, next);
    EXPECT_EQ(renderer.conversions(), redrawn + 1) << c.what << ": after a redrawn frame the next one is kept";
  }
}

// Once frames are drawn once each again, straight onto the canvas, the picture kept while
// one was drawn repeatedly is let go.
TEST(CairoVideoRenderer, AKeptPictureGoesWhenFramesGoStraightOntoTheCanvasAgain) {
  Canvas canvas(48, 48);
  CairoVideoRenderer renderer;
  const Video frames[3];
  // The destination lies on whole pixels, inside the canvas and unclipped, which are the
  // conditions under which a frame may go straight onto it.
  const auto draw = [&](const Video& video) {
    return renderer.drawRect(canvas.get(), video.shader(), {0, 0, 16, 16}, {8, 8, 40, 40});
  };
  ASSERT_TRUE(draw(frames[0]));
  ASSERT_TRUE(draw(frames[0]));
  EXPECT_TRUE(renderer.keepsPicture()) << "a frame drawn again is kept";
  ASSERT_TRUE(draw(frames[1]));
  EXPECT_TRUE(renderer.keepsPicture()) << "the frame after a redrawn one is kept too";
  // The frame before this one was drawn once, so drawing counts as plain playback again: this
  // frame goes straight onto the canvas and the kept picture is dropped.
  ASSERT_TRUE(draw(frames[2]));
  EXPECT_FALSE(renderer.keepsPicture());
  EXPECT_EQ(Red(canvas.at(14, 14)), kTopLeft);
  EXPECT_EQ(Red(canvas.at(34, 34)), kBottomRight);
  ASSERT_TRUE(draw(frames[2]));
  EXPECT_TRUE(renderer.keepsPicture()) << "drawn again, it is kept anew";
  EXPECT_EQ(Red(canvas.at(34, 14)), kTopRight);
}

// A kept picture of several megabytes draws and goes like any other.
TEST(CairoVideoRenderer, LargeKeptPicturesDrawAndAreReplaced) {
  Canvas canvas(1100, 1100);
  CairoVideoRenderer renderer;
  Video video;
  // Each size is drawn twice so that its picture is kept; the change to 1000 then replaces the
  // kept picture of 1100.
  for (int size : {1100, 1000}) {
    ASSERT_TRUE(renderer.drawRect(canvas.get(), video.shader(), {0, 0, 16, 16}, {0, 0, float(size), float(size)}));
    ASSERT_TRUE(renderer.drawRect(canvas.get(), video.shader(), {0, 0, 16, 16}, {0, 0, float(size), float(size)}));
    // A quarter and three quarters of the size are the centres of the two quadrants, for example
    // 275 and 825 at 1100.
    EXPECT_EQ(Red(canvas.at(size / 4, size / 4)), kTopLeft) << size;
    EXPECT_EQ(Red(canvas.at(size * 3 / 4, size * 3 / 4)), kBottomRight) << size;
  }
}

TEST(CairoVideoRenderer, AdjustmentsApplyInOrder) {
  Video video;
  Canvas canvas(16, 16);
  CairoVideoRenderer renderer;
  // Contrast 0 makes mid grey; brightness 1.5 after it makes 0.75.
  auto shader = tl::skia::AdjustVideoShader(video.surface.paint().shader, 1, 0, 1, false);
  // Wraps the already adjusted shader, so the steps run in sequence: 0.5 * 1.5 = 0.75, or 191 of
  // 255. In the opposite order contrast 0 would come last and leave mid grey.
  shader = tl::skia::AdjustVideoShader(shader, 1.5f, 1, 1, false);
  renderer.drawRect(canvas.get(), *shader, {0, 0, 16, 16}, {0, 0, 16, 16});
  EXPECT_NEAR(Red(canvas.at(3, 3)), 191, 1);
  EXPECT_NEAR(Red(canvas.at(12, 12)), 191, 1);
}

TEST(CairoVideoRenderer, ASourceRectangleShowsThatPartOfTheFrame) {
  Video video;
  Canvas canvas(32, 32);
  CairoVideoRenderer renderer;
  // The right half of the frame fills the whole canvas.
  renderer.drawRect(canvas.get(), video.shader(), {8, 0, 16, 16}, {0, 0, 32, 32});
  // This pixel shows that the source rectangle is honoured: drawn from the whole frame it would
  // have the top-left grey.
  EXPECT_EQ(Red(canvas.at(2, 2)), kTopRight);
  EXPECT_EQ(Red(canvas.at(29, 29)), kBottomRight);
}

// Covers a shader without an image, a destination and a source of zero width, a NaN edge and a
// null context. NaN compares false with everything, so a test such as width <= 0 alone would let
// it through. The count of 0 at the end shows that the input is turned away before any conversion.
TEST(CairoVideoRenderer, EmptyRectanglesAndMissingImagesDrawNothing) {
  Video video;
  Canvas canvas(16, 16);
  CairoVideoRenderer renderer;
  const VideoShader noImage;
  renderer.drawRect(canvas.get(), noImage, {0, 0, 16, 16}, {0, 0, 16, 16});
  renderer.drawRect(canvas.get(), video.shader(), {0, 0, 16, 16}, {4, 4, 4, 12});
  renderer.drawRect(canvas.get(), video.shader(), {0, 0, 0, 16}, {0, 0, 16, 16});
  renderer.drawRect(canvas.get(), video.shader(), {0, 0, 16, 16}, {0, 0, NAN, 16});
  renderer.drawRect(nullptr, video.shader(), {0, 0, 16, 16}, {0, 0, 16, 16});
  for (int y = 0; y < 16; y += 5)
    for (int x = 0; x < 16; x += 5) EXPECT_EQ(canvas.at(x, y), 0xFF000000u);
  EXPECT_EQ(renderer.conversions(), 0u);
}

TEST(CairoVideoRenderer, ExtremeShapesDrawWithoutFailing) {
  Canvas canvas(64, 64);
  struct Case {
    uint32_t w, h;
    Rect destination;
  };
  // These are a single-pixel frame, two strips squeezed to one pixel, an 8064-pixel square of
  // which 64 x 64 shows, and a destination smaller than a pixel.
  for (const Case c : {Case{1, 1, {0, 0, 64, 64}}, Case{64, 2, {0, 30, 64, 31}},
                       Case{2, 64, {31, 0, 32, 64}}, Case{16, 16, {-4000, -4000, 4064, 4064}},
                       Case{16, 16, {10, 10, 10.4f, 10.4f}}}) {
    Video video(c.w, c.h);
    CairoVideoRenderer renderer;
    canvas.clear();
    renderer.drawRect(canvas.get(), video.shader(), {0, 0, float(c.w), float(c.h)}, c.destination);
    // Just the alpha is checked: whatever the shape, the canvas must stay opaque at its centre.
    EXPECT_EQ(canvas.at(32, 32) >> 24, 0xFFu) << c.w << "x" << c.h;
  }
}

}  // namespace
