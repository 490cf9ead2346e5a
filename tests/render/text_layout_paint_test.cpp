/*
 * Paints laid-out text onto Cairo test canvases and judges the result from the pixels. Expected
 * values come from the layout's own metrics, from a second rendering of the same text, or from
 * statistics over the alpha channel, so no stored reference image is needed. Each test runs with
 * its own engine, held by the fixture, and usually paints one layout several times with a single
 * thing changed: the glow, the position or the canvas scale. The last test also writes a PNG meant
 * for the eye.
 */
#include "render/text_layout.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "render/text_glow.h"
#include "render/text_layout_impl.h"
#include "tests/render/text_engine_fixture.h"

namespace {

using tl::skia::TextGlow;
using tl::skia::TextLayout;
using tl::skia::TextLayoutOptions;

// Colours carry alpha in the top byte, then red, green and blue. A text colour of 0 is therefore
// fully transparent, which later tests use to see a glow by itself.
constexpr uint32_t kBlack = 0xFF000000u;

class TextLayoutPaintTest : public ::testing::Test {
 protected:
  std::shared_ptr<const TextLayout> layout(const std::wstring& text, TextLayoutOptions options = {}) {
    return engine_->layout(text, options);
  }
  std::unique_ptr<tl::skia::TextLayoutEngine> engine_ = test::MakeTextEngine();
};

// Alpha-weighted mean and variance of the canvas along x and y.
struct Moments {
  // Means are in pixels, variances in pixels squared, so a standard deviation needs a square root
  // first.
  double x = 0, y = 0, varianceX = 0, varianceY = 0;
};

// Treats alpha as weight and uses variance = mean of squares minus square of mean. Two equally
// opaque pixels at x = 2 and x = 4 give a mean of 3 and a variance of (4 + 16) / 2 - 9 = 1. The
// canvas must hold some ink, since the sums are divided by the total alpha.
Moments alphaMoments(const test::Canvas& canvas) {
  double sum = 0, sx = 0, sy = 0, sxx = 0, syy = 0;
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      const double a = canvas.alpha(x, y);
      sum += a;
      sx += a * x;
      sy += a * y;
      sxx += a * x * x;
      syy += a * y * y;
    }
  }
  const double mx = sx / sum;
  const double my = sy / sum;
  return {mx, my, sxx / sum - mx * mx, syy / sum - my * my};
}

TEST_F(TextLayoutPaintTest, TextIsDrawnInItsColourInsideItsBox) {
  TextLayoutOptions options;
  options.fontSize = 24;
  const auto laid = layout(L"Tolvane Ążę", options);
  test::Canvas canvas(300, 80);
  laid->paint(canvas.cr(), 10, 20, 0xFFFF0000u, nullptr);
  const auto ink = canvas.inkBounds();
  ASSERT_FALSE(ink.empty());
  const auto metrics = laid->metrics();
  // One pixel of slack on each side leaves room for antialiased edges that spill over the box.
  EXPECT_GE(ink.left, 10 - 1);
  EXPECT_LE(ink.right, 10 + metrics.width + 1);
  EXPECT_GE(ink.top, 20 - 1);
  EXPECT_LE(ink.bottom, 20 + metrics.height + 1);
  // A pixel fully inside a stroke is exactly the text colour (premultiplied BGRA).
  bool opaque = false;
  // The ink bounds are inclusive, hence the <= in both loops. The search ends at the first fully
  // covered pixel, where premultiplying leaves the colour unchanged and an exact comparison is
  // possible.
  for (int y = ink.top; y <= ink.bottom && !opaque; ++y) {
    for (int x = ink.left; x <= ink.right && !opaque; ++x) {
      if (canvas.alpha(x, y) == 255) {
        EXPECT_EQ(canvas.pixel(x, y), 0xFFFF0000u);
        opaque = true;
      }
    }
  }
  // Without this the colour check could pass by never finding an opaque pixel to compare.
  EXPECT_TRUE(opaque);
}

TEST_F(TextLayoutPaintTest, UnwrappedTextIsClippedToItsMaximumWidth) {
  const std::wstring text = L"Abrakadabraabrakadabraabrakadabra";
  TextLayoutOptions clipped;
  // With wrapping off, the maximum width cuts the line instead of breaking it.
  clipped.wrap = false;
  clipped.maxWidth = 60;
  test::Canvas withClip(400, 40);
  layout(text, clipped)->paint(withClip.cr(), 10, 5, kBlack, nullptr);
  const auto ink = withClip.inkBounds();
  ASSERT_FALSE(ink.empty());
  // The clip spans x = 10 to 70, so 69 is the last column that may hold ink. The lower limit of 66
  // catches a clip that cuts too early.
  EXPECT_LE(ink.right, 10 + 60 - 1);
  EXPECT_GE(ink.right, 10 + 60 - 4);

  test::Canvas free(400, 40);
  layout(text)->paint(free.cr(), 10, 5, kBlack, nullptr);
  // The control: without a maximum width the same text runs well past the clip, so the limit above
  // was really at work.
  EXPECT_GT(free.inkBounds().right, 150);
  // The clip is the layout's own: the canvas's clip is as it was afterwards.
  double x1, y1, x2, y2;
  // A clip left behind by paint would give a right extent near 70 instead of the full 400.
  cairo_clip_extents(withClip.cr(), &x1, &y1, &x2, &y2);
  EXPECT_EQ(x2, 400);
}

TEST_F(TextLayoutPaintTest, AGlowIsASoftHaloUnderTheText) {
  TextLayoutOptions options;
  options.fontSize = 28;
  const auto laid = layout(L"Glow", options);
  test::Canvas plain(200, 80);
  laid->paint(plain.cr(), 40, 20, kBlack, nullptr);
  test::Canvas glowing(200, 80);
  const TextGlow glow{0xFFFFD700u, 3, 0, 0};
  laid->paint(glowing.cr(), 40, 20, kBlack, &glow);

  const auto text = plain.inkBounds();
  const auto halo = glowing.inkBounds();
  // The halo has to reach at least 4 pixels beyond the glyphs although the radius is 3, because
  // the radius acts as the blur's sigma and a blur fades out beyond one sigma.
  EXPECT_LE(halo.left, text.left - 4);
  EXPECT_GE(halo.right, text.right + 4);
  EXPECT_LE(halo.top, text.top - 4);
  EXPECT_GE(halo.bottom, text.bottom + 4);
  // Two pixels outside the glyphs the halo shows, in the glow colour; the text stays on top.
  int haloPixels = 0;
  for (int y = 0; y < 80; ++y) {
    for (int x = 0; x < 200; ++x) {
      if (plain.alpha(x, y) == 0 && glowing.alpha(x, y) > 0) ++haloPixels;
      // Only fully covered pixels are compared, since the halo shows through the partly
      // transparent edges of the glyphs.
      if (plain.alpha(x, y) == 255) {
        ASSERT_EQ(glowing.pixel(x, y), plain.pixel(x, y));
      }
    }
  }
  EXPECT_GT(haloPixels, 500);
  const int y = (text.top + text.bottom) / 2;
  const uint32_t outside = glowing.pixel(text.left - 2, y);
  EXPECT_GT(outside >> 24, 8u);
  EXPECT_GT((outside >> 16) & 0xFF, (outside & 0xFF) + 4);  // red over blue: gold, not grey
}

TEST_F(TextLayoutPaintTest, AGlowWithoutColourOrRadiusPaintsLikeNone) {
  const auto laid = layout(L"No glow");
  test::Canvas reference(120, 40);
  laid->paint(reference.cr(), 5, 5, kBlack, nullptr);
  // The first entry has a radius but a transparent colour; the others have a visible colour with a
  // zero, negative or NaN radius. NaN needs its own case because every ordered comparison with it
  // is false, so a plain "radius <= 0" test would let it through.
  const TextGlow none[] = {{0, 3, 0, 0}, {0xFFFFFFFFu, 0, 0, 0}, {0xFFFFFFFFu, -2, 0, 0},
                           {0xFFFFFFFFu, NAN, 0, 0}};
  for (const TextGlow& glow : none) {
    test::Canvas canvas(120, 40);
    laid->paint(canvas.cr(), 5, 5, kBlack, &glow);
    EXPECT_EQ(canvas.bytes(), reference.bytes()) << glow.color << " " << glow.radius;
  }
}

TEST_F(TextLayoutPaintTest, TheGlowFollowsTheCanvasTransformAndItsOffset) {
  TextLayoutOptions options;
  options.fontSize = 20;
  const auto laid = layout(L"Halo", options);
  // Blurring adds the blur's variance to the glyphs' own, so the glow alone (drawn under
  // transparent text) measures its sigma in device pixels: the radius times the scale.
  for (double scale : {1.0, 2.0, 2.5}) {
    const TextGlow glow{0xFFFFFFFFu, 3, 0, 0};
    // The canvas leaves room at the largest scale, where the origin lands at (100, 75) and sigma
    // is 7.5 pixels. Halo tails cut off at an edge would lower the measured variance.
    test::Canvas plain(500, 260);
    test::Canvas glowing(500, 260);
    for (test::Canvas* canvas : {&plain, &glowing}) cairo_scale(canvas->cr(), scale, scale);
    laid->paint(plain.cr(), 40, 30, kBlack, nullptr);
    laid->paint(glowing.cr(), 40, 30, 0, &glow);
    const Moments text = alphaMoments(plain);
    const Moments halo = alphaMoments(glowing);
    // Subtracting the text's variance leaves the blur's alone. At scale 2 the root should be 6,
    // give or take 0.72.
    EXPECT_NEAR(std::sqrt(halo.varianceX - text.varianceX), 3 * scale, 0.12 * 3 * scale) << scale;
    EXPECT_NEAR(std::sqrt(halo.varianceY - text.varianceY), 3 * scale, 0.12 * 3 * scale) << scale;
  }

  // Offset: a drop shadow's weight sits dx, dy away from the text's.
  test::Canvas text(200, 80);
  test::Canvas shadow(200, 80);
  laid->paint(text.cr(), 40, 20, kBlack, nullptr);
  const TextGlow offset{0xFF000000u, 1.5f, 5, 3};
  laid->paint(shadow.cr(), 40, 20, 0, &offset);
  const Moments a = alphaMoments(text);
  const Moments b = alphaMoments(shadow);
  // A symmetric blur does not move the centre of weight, so any shift between the two means comes
  // from the offset alone.
  EXPECT_NEAR(b.x - a.x, 5, 0.3);
  EXPECT_NEAR(b.y - a.y, 3, 0.3);
}

TEST_F(TextLayoutPaintTest, AReusedGlowMatchesAFreshOneAtEveryPosition) {
  const auto laid = layout(L"Blink");
  auto fresh = test::MakeTextEngine();
  const TextGlow glow{0xC0FF8800u, 2.5f, 0, 0};
  // Fractional positions test subpixel placement, and returning to 10.0 at the end shows whether
  // anything kept from the other positions leaks into the picture.
  for (double x : {10.0, 10.25, 10.75, 31.5, 10.0}) {
    test::Canvas reused(120, 40);
    laid->paint(reused.cr(), static_cast<float>(x), 8.5f, kBlack, &glow);
    // Clearing the cache before each layout makes this engine start over, while the other layout
    // object lives through the whole loop and may reuse its work.
    fresh->clearCache();
    test::Canvas made(120, 40);
    fresh->layout(L"Blink", {})->paint(made.cr(), static_cast<float>(x), 8.5f, kBlack, &glow);
    EXPECT_EQ(reused.bytes(), made.bytes()) << x;
  }
}

TEST_F(TextLayoutPaintTest, MeasuringEqualsDrawingAtEveryScale) {
  TextLayoutOptions options;
  options.fontSize = 15;
  const auto laid = layout(L"Wyłącz napisy: Ćma", options);
  const auto before = laid->metrics();
  // A copy, so that it still holds the old stops when compared after the painting.
  const auto stopsBefore = laid->internals().caretStops;
  double inkWidthAtOne = 0;
  // Scale 1.0 must stay first: it sets the reference width that the later scales are compared
  // with.
  for (double scale : {1.0, 2.0, 3.0, 1.37}) {
    test::Canvas canvas(1000, 200);
    cairo_scale(canvas.cr(), scale, scale);
    laid->paint(canvas.cr(), 10, 10, kBlack, nullptr);
    const auto ink = canvas.inkBounds();
    // The right bound is the last inked column, hence the + 1. Columns 20 to 219 at scale 2 are
    // 200 pixels, or 100 layout units.
    const double width = (ink.right + 1 - ink.left) / scale;
    if (scale == 1.0) inkWidthAtOne = width;
    EXPECT_NEAR(width, inkWidthAtOne, 1.5) << scale;
    EXPECT_LE((ink.right + 1) / scale, 10 + before.width + 1) << scale;
  }
  EXPECT_EQ(laid->metrics().width, before.width);
  EXPECT_EQ(laid->internals().caretStops, stopsBefore);
}

TEST_F(TextLayoutPaintTest, AHugeLineIsDrawnLikeItsBeginningAlone) {
  // Pango holds a line this long scaled down; it must still draw at its true size.
  std::wstring text;
  // Every ninth character is a space. As the letters repeat every eight, each word begins one
  // letter later in the list than the word before.
  for (size_t i = 0; text.size() < 100000; ++i) text += (i % 9 == 8) ? L' ' : L"Aąbćdeęź"[i % 8];
  const auto whole = layout(text);
  // These two checks make sure the comparison is between a scaled-down line and an ordinary one;
  // otherwise it would prove nothing.
  ASSERT_GT(whole->internals().pangoScale, 1.0f);
  const auto start = layout(text.substr(0, 40));
  ASSERT_EQ(start->internals().pangoScale, 1.0f);
  test::Canvas a(240, 30);
  test::Canvas b(240, 30);
  whole->paint(a.cr(), 3, 4, kBlack, nullptr);
  start->paint(b.cr(), 3, 4, kBlack, nullptr);
  const auto inkA = a.inkBounds();
  const auto inkB = b.inkBounds();
  EXPECT_NEAR(inkA.top, inkB.top, 1);
  EXPECT_NEAR(inkA.bottom, inkB.bottom, 1);
  EXPECT_NEAR(inkA.left, inkB.left, 1);
  int differing = 0;
  for (int y = 0; y < 30; ++y) {
    // Counts pixels whose alpha differs by more than a quarter of the range. Fewer than 60 of the
    // 7200 may do so, which tolerates small antialiasing differences but not a wrong size.
    for (int x = 0; x < 240; ++x) differing += std::abs(a.alpha(x, y) - b.alpha(x, y)) > 64;
  }
  EXPECT_LT(differing, 60);
}

TEST_F(TextLayoutPaintTest, PaintingAtAbsurdPlacesOrSizesDrawsNothingAndSurvives) {
  const auto laid = layout(L"abc");
  const TextGlow glow{0xFFFFFFFFu, 4, 0, 0};
  // Each value is tried as x and then as y. The last one, 3e6, is an ordinary finite number that
  // merely lies far off the canvas.
  for (float x : {NAN, INFINITY, 1e30f, -1e30f, 3e6f}) {
    test::Canvas canvas(64, 32);
    laid->paint(canvas.cr(), x, 5, kBlack, &glow);
    laid->paint(canvas.cr(), 5, x, kBlack, &glow);
    EXPECT_TRUE(canvas.inkBounds().empty()) << x;
    // A Cairo context that has entered an error state stays in it and ignores later drawing, so an
    // empty canvas alone would not show that the context survived.
    EXPECT_EQ(cairo_status(canvas.cr()), CAIRO_STATUS_SUCCESS);
  }
  TextLayoutOptions huge;
  huge.fontSize = 3000;
  test::Canvas canvas(200, 200);
  const TextGlow wide{0xFFFFFFFFu, 1e6f, 0, 0};
  // The negative origin brings the inside of the huge layout over the canvas, so ink must appear
  // in spite of the enormous glow radius.
  layout(L"W", huge)->paint(canvas.cr(), -100, -1000, kBlack, &wide);
  EXPECT_FALSE(canvas.inkBounds().empty());
}

// A picture to look at: wrapping, alignment in both directions, glow and a drop shadow.
TEST_F(TextLayoutPaintTest, RendersASampleSheet) {
  test::Canvas canvas(720, 560);
  cairo_set_source_rgb(canvas.cr(), 0.12, 0.14, 0.18);
  cairo_paint(canvas.cr());
  const std::wstring polish =
      L"Zażółć gęślą jaźń: pchnąć w tę łódź jeża lub ośm skrzyń fig. Napisy zostały pobrane.";
  const std::wstring hebrew =
      L"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD, \u05D6\u05D4\u05D5 \u05D8\u05E7\u05E1\u05D8 "
      L"\u05D1\u05E2\u05D1\u05E8\u05D9\u05EA \u05E2\u05DD VLC 3 \u05D1\u05EA\u05D5\u05DB\u05D5.";
  struct Block {
    const std::wstring* text;
    int32_t align;
    double x, y;
  };
  // Columns start 240 apart and are 220 wide, leaving gaps of 20. For the Hebrew text, alignment 4
  // means the right edge and 5 the left, the reverse of what they mean for left-to-right text.
  const Block blocks[] = {{&polish, 0, 10, 10},  {&polish, 2, 250, 10},  {&polish, 1, 490, 10},
                          {&hebrew, 4, 10, 150}, {&hebrew, 2, 250, 150}, {&hebrew, 5, 490, 150}};
  for (const Block& block : blocks) {
    TextLayoutOptions options;
    options.fontSize = 15;
    options.maxWidth = 220;
    options.align = block.align;
    const auto laid = layout(*block.text, options);
    // The faint box marks the wrap width and measured height, so misplaced lines stand out.
    cairo_set_source_rgba(canvas.cr(), 1, 1, 1, 0.08);
    cairo_rectangle(canvas.cr(), block.x, block.y, 220, laid->metrics().height);
    cairo_fill(canvas.cr());
    laid->paint(canvas.cr(), static_cast<float>(block.x), static_cast<float>(block.y), 0xFFEBEBEBu,
                nullptr);
  }
  TextLayoutOptions big;
  big.fontSize = 40;
  big.bold = true;
  const TextGlow gold{0xFFFFD700u, 6, 0, 0};
  layout(L"Tolvane \u0645\u0631\u062D\u0628\u0627 \u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35", big)
      ->paint(canvas.cr(), 30, 300, 0xFF1A1A1Au, &gold);
  const TextGlow shadow{0xC0000000u, 2.5f, 4, 4};
  layout(L"Cień pod napisem e\u0301 \U0001F600", big)->paint(canvas.cr(), 30, 380, 0xFFFFFFFFu, &shadow);
  cairo_save(canvas.cr());
  cairo_translate(canvas.cr(), 420, 470);
  // Cairo's positive angles turn clockwise on screen, so this one tilts the line up to the right
  // by about 7 degrees.
  cairo_rotate(canvas.cr(), -0.12);
  cairo_scale(canvas.cr(), 1.6, 1.6);
  const TextGlow blue{0xFF3399FFu, 3, 0, 0};
  layout(L"Skalowany blask", {})->paint(canvas.cr(), 0, 0, 0xFFFFFFFFu, &blue);
  cairo_restore(canvas.cr());

  const auto folder = std::filesystem::path(TL_BINARY_DIR) / "test-output";
  std::filesystem::create_directories(folder);
  const auto file = folder / "text-engine-sample.png";
  ASSERT_TRUE(canvas.writePng(file));
  // Only a coarse check that the picture has content; its looks are left to the viewer.
  EXPECT_GT(std::filesystem::file_size(file), 10000u);
}

}  // namespace
