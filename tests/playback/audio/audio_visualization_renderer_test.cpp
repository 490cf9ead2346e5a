/*
 * Draws frames through AudioVisualizationRenderer onto in-memory cairo surfaces and judges the
 * result by reading pixels back. Target owns a surface painted opaque black, and Settle plays
 * sixty loud frames on it, so the pixels it leaves belong to the last picture, after the smoothing
 * has caught up. The tests cover refused input, frames with nothing to show, the bounds of the
 * drawing, spectrum colours and a reset through the renderer's scene.
 */
#include "playback/audio/audio_visualization_renderer.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using player_core::audio_visualization::Effect;
using player_core::audio_visualization::Frame;
using tl::skia::AudioVisualizationRenderer;

constexpr uint32_t kBackground = 0xFF000000;

struct Target {
  int width, height;
  // Must stay declared before cr: members are initialized in declaration order, and cairo_create
  // reads surface.
  cairo_surface_t* surface;
  cairo_t* cr;
  Target(int w, int h) : width(w), height(h), surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)), cr(cairo_create(surface)) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
  }
  ~Target() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  uint32_t at(int x, int y) const {
    // Pending drawing has to reach the image memory before it is read directly.
    cairo_surface_flush(surface);
    // The stride is in bytes and can exceed 4 * width, so the row offset is added to the byte
    // pointer before the cast to pixels.
    return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface))[x];
  }
  bool untouched() const {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (at(x, y) != kBackground) return false;
    return true;
  }
};

// Callers must raise the sequence from frame to frame for the input to count as new.
Frame Loud(uint64_t sequence) {
  Frame f;
  f.bands.fill(0.9f);
  f.rms = {0.5f, 0.25f};
  f.peak = {1.0f, 1.0f};
  for (int k = 0; k < 256; ++k) f.scopeLeft[k] = f.scopeRight[k] = f.scopeMix[k] = std::sin(k * 0.3f);
  f.sequence = sequence;
  return f;
}

// Draws a steady stream of loud frames for one second of 60 Hz.
bool Settle(AudioVisualizationRenderer& r, Target& t, const cairo_rectangle_t& rect, const char* effect) {
  bool drawn = false;
  for (int i = 1; i <= 60; ++i) {
    cairo_set_source_rgb(t.cr, 0, 0, 0);
    cairo_paint(t.cr);
    // Sequence and clock rise together, and drawn is overwritten each time, so the result
    // describes the last frame alone.
    drawn = r.drawAt(t.cr, rect, effect, Loud(i), i / 60.0);
  }
  return drawn;
}

TEST(AudioVisualizationRenderer, RefusesUnknownEffectsBadRectanglesAndNullCanvases) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* effect;
    cairo_rectangle_t rect;
  };
  // In the vuMeter case x and width are both finite, but their sum, 2e308, overflows a double.
  const Case cases[] = {{"Spectrum", {0, 0, 100, 100}}, {"", {0, 0, 100, 100}},
                        {"spectrum", {0, 0, 0, 100}},    {"spectrum", {0, 0, 100, -5}},
                        {"scope", {nan, 0, 100, 100}},   {"scope", {0, 0, inf, 100}},
                        {"vuMeter", {1e308, 0, 1e308, 100}}, {"spectrometer", {0, -inf, 100, 100}}};
  for (const auto& c : cases) {
    Target t(100, 100);
    AudioVisualizationRenderer r;
    EXPECT_FALSE(r.drawAt(t.cr, c.rect, c.effect, Loud(1), 1.0)) << c.effect << " " << c.rect.x;
    EXPECT_TRUE(t.untouched()) << c.effect;
  }
  AudioVisualizationRenderer r;
  EXPECT_FALSE(r.draw(nullptr, {0, 0, 100, 100}, "spectrum", Loud(1)));
}

TEST(AudioVisualizationRenderer, NothingToDrawIsFalse) {
  Target t(200, 100);
  AudioVisualizationRenderer r;
  Frame silent;
  silent.sequence = 1;
  // Silence has no bars, no peaks and no spectrometer ring.
  EXPECT_FALSE(r.drawAt(t.cr, {0, 0, 200, 100}, "spectrum", silent, 1.0));
  EXPECT_FALSE(r.drawAt(t.cr, {0, 0, 200, 100}, "spectrometer", silent, 2.0));
  // Has to come before the scope and meter calls, which do paint on this same target.
  EXPECT_TRUE(t.untouched());
  // The scope and the meters always show their furniture.
  EXPECT_TRUE(r.drawAt(t.cr, {0, 0, 200, 100}, "scope", silent, 3.0));
  EXPECT_TRUE(r.drawAt(t.cr, {0, 0, 200, 100}, "vuMeter", silent, 4.0));
}

TEST(AudioVisualizationRenderer, DrawsInsideItsRectangle) {
  const cairo_rectangle_t rect{100, 50, 400, 300};
  for (const char* effect : {"spectrum", "scope", "spectrometer", "vuMeter"}) {
    Target t(600, 450);
    AudioVisualizationRenderer r;
    ASSERT_TRUE(Settle(r, t, rect, effect)) << effect;
    // The meter faces reach 3 % of the height below the area.
    const int bottom = std::string(effect) == "vuMeter" ? 360 : 350;
    int inside = 0;
    for (int y = 0; y < t.height; ++y) {
      for (int x = 0; x < t.width; ++x) {
        // For the meters, 3 % of 300 is 9 px below 350, so rows up to 359 are allowed.
        const bool in = x >= 100 && x < 500 && y >= 50 && y < bottom;
        if (!in) {
          ASSERT_EQ(t.at(x, y), kBackground) << effect << " at " << x << "," << y;
        }
        inside += in && t.at(x, y) != kBackground;
      }
    }
    // Without this count an empty picture would pass the bounds check.
    EXPECT_GT(inside, 1000) << effect;
  }
}

TEST(AudioVisualizationRenderer, SpectrumBarsFadeFromGreenAtTheBaseToTheirHeightColour) {
  Target t(900, 500);
  AudioVisualizationRenderer r;
  ASSERT_TRUE(Settle(r, t, {0, 0, 900, 500}, "spectrum"));
  // Bar 10: x from 40.5 + 10 * 12.8296, 9.75 wide; base at 445, top at 445 - 360 * 0.9 = 121.
  const int x = static_cast<int>(40.5 + 10 * (900 - 81) / 64.0 + 4);
  // Here x is 172, well inside the bar's span of about 168.5 to 178.2, and row 443 lies just above
  // the base, so partly covered edge pixels don't disturb the colour.
  const uint32_t base = t.at(x, 443);
  EXPECT_NEAR(static_cast<int>((base >> 16) & 0xFF), 0, 4);
  EXPECT_NEAR(static_cast<int>((base >> 8) & 0xFF), 255, 2);
  const uint32_t top = t.at(x, 123);
  // Height 0.9: red 1, green 3 * 0.1 = 0.3, blue 0.08.
  EXPECT_NEAR(static_cast<int>((top >> 16) & 0xFF), 255, 3);
  EXPECT_NEAR(static_cast<int>((top >> 8) & 0xFF), 77, 6);
  // 0.08 * 255 is 20.4, as 0.3 * 255 is 76.5 for green.
  EXPECT_NEAR(static_cast<int>(top & 0xFF), 20, 2);
  // The peak marker, RGB(255, 236, 145), 3 px above the bar and 2 px high.
  EXPECT_EQ(t.at(x, 120), kBackground);
  // The marker starts at 121 - 3 = 118 and fills rows 118 and 119, which leaves row 120 as the gap
  // above the bar. The mask drops the alpha byte.
  EXPECT_EQ(t.at(x, 119) & 0xFFFFFF, 0xFFEC91u);
  EXPECT_EQ(t.at(x, 118) & 0xFFFFFF, 0xFFEC91u);
  EXPECT_EQ(t.at(x, 117), kBackground);
}

TEST(AudioVisualizationRenderer, TheSceneCanBeResetBetweenShowings) {
  Target t(300, 200);
  AudioVisualizationRenderer r;
  ASSERT_TRUE(Settle(r, t, {0, 0, 300, 200}, "spectrum"));
  r.scene().reset();
  EXPECT_EQ(r.scene().currentEffect(), Effect::none);
  EXPECT_EQ(r.scene().bands()[0], 0.0f);
}

}  // namespace
