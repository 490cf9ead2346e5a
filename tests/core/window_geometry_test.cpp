/*
 * Window sizes and positions are planned from plain numbers, so the tests need no window or
 * display. They cover the startup size, the scale of a form, a step up or down in size, and a
 * pinch. Scaling works on the content height, derives the width from the aspect, then adds the
 * frame back and places the window about its old centre inside the usable area. Output arguments
 * are filled with marker values beforehand where a refusal must leave them untouched.
 */
#include "core/window_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace player_core {
namespace {

// Doubling needs twice the width plus the border to fit, and nine times the bordered height to
// stay below twice the usable height. In the first row 9 x 424 = 3816 is below 2 x 1910 = 3820, so
// the size doubles. A negative border, an empty default or a doubled width beyond 32 bits returns
// the default unchanged.
TEST(PlanStartupWindowSize, DoublesOnlyOnTallEnoughDisplays) {
  struct Case {
    PresentationSize def, usable, border, want;
  } cases[] = {
      {{704, 396}, {1408, 1910}, {0, 28}, {1408, 792}},
      {{704, 396}, {1408, 1900}, {0, 28}, {704, 396}},  // 9 x 424 = 3816 is not below 3800
      {{704, 396}, {1407, 1910}, {0, 28}, {704, 396}},  // twice the width does not fit
      {{704, 396}, {1410, 1910}, {3, 28}, {704, 396}},
      {{704, 396}, {1408, 1910}, {-1, 28}, {704, 396}},
      {{0, 396}, {1408, 1910}, {0, 28}, {0, 396}},
      {{std::numeric_limits<int32_t>::max(), 10}, {std::numeric_limits<int32_t>::max(), 1000}, {0, 0},
       {std::numeric_limits<int32_t>::max(), 10}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlanStartupWindowSize(c.def, c.usable, c.border), c.want) << c.usable.width << "x" << c.usable.height;
  }
}

// The border comes off the usable area first, then the tighter side sets the size. With borders,
// 1270 is left for the width and 1270 x 792 / 1408 = 714.4 gives 714. On the low screen 600 x 1408
// / 792 = 1066.7 gives 1066: fractions are dropped, since rounding up could overrun the area.
TEST(PlanStartupWindowSize, TheDefaultGivesWayToASmallerScreenWithItsAspect) {
  struct Case {
    const char* what;
    PresentationSize def, usable, border, want;
  } cases[] = {
      {"scale 2 on 1280 x 800", {1408, 792}, {1280, 800}, {0, 0}, {1280, 720}},
      {"with borders", {1408, 792}, {1280, 800}, {10, 30}, {1270, 714}},
      {"a low screen", {1408, 792}, {1920, 600}, {0, 0}, {1066, 600}},
      {"room enough", {880, 495}, {1280, 800}, {0, 0}, {880, 495}},
      {"exactly room enough", {1280, 720}, {1280, 720}, {0, 0}, {1280, 720}},
  };
  for (const auto& c : cases) EXPECT_EQ(PlanStartupWindowSize(c.def, c.usable, c.border), c.want) << c.what;
}

// The smaller of the two side ratios wins, capped at the scale asked for. In the too high row the
// width would allow 1278 / 640, about 2.0, but the height only 780 / 480 = 1.625.
TEST(PlanFormWindowScale, AFormTooLargeForTheScreenIsDrawnSmallerToFitIt) {
  struct Case {
    const char* what;
    PresentationSize design;
    double scale;
    PresentationSize usable, border;
    double want;
  } cases[] = {
      {"fits: the display's scale", {640, 480}, 2, {2560, 1440}, {2, 24}, 2},
      {"too high", {640, 480}, 2, {1280, 800}, {2, 20}, 780.0 / 480},
      {"too wide", {640, 480}, 2, {1000, 1400}, {0, 0}, 1000.0 / 640},
      {"never larger than asked", {640, 480}, 1, {4000, 4000}, {0, 0}, 1},
      {"no room: as asked", {640, 480}, 2, {10, 10}, {20, 20}, 2},
      {"no design: as asked", {0, 480}, 2, {1280, 800}, {0, 0}, 2},
  };
  for (const auto& c : cases) {
    const double scale = PlanFormWindowScale(c.design, c.scale, c.usable, c.border);
    EXPECT_DOUBLE_EQ(scale, c.want) << c.what;
    // Only a reduced scale promises a fit; the row without room keeps the scale asked for although
    // the form cannot fit.
    if (scale < c.scale) {
      // Drawn at it, the window with its borders lies inside the area.
      EXPECT_LE(std::lround(c.design.width * scale) + c.border.width, c.usable.width) << c.what;
      EXPECT_LE(std::lround(c.design.height * scale) + c.border.height, c.usable.height) << c.what;
    }
  }
}

// A step up adds a quarter of the height but at least 60; a step down takes a fifth but at least
// 50, so 1000 loses 200 while 100 loses 50. The width follows from the new height, as in 498 x 16
// / 9 = 885.3, which gives 885.
TEST(AdjustWindowScaleStep, GrowsAndShrinksByTheStepRules) {
  struct Case {
    int height;
    double aspect;
    int min_width, min_height;
    bool grow;
    PresentationSize want;
  } cases[] = {
      {400, 1.0, 0, 0, true, {500, 500}},     // 25 % is 100
      {100, 1.0, 0, 0, true, {160, 160}},     // 60 is the smallest step up
      {100, 1.0, 0, 0, false, {50, 50}},      // 50 is the smallest step down
      {1000, 1.0, 0, 0, false, {800, 800}},
      {100, 2.0, 0, 0, false, {100, 50}},
      {100, 1.0, 0, 80, false, {80, 80}},     // held at the minimum height
      {100, 2.0, 300, 0, false, {300, 150}},  // the minimum width raises the height too
      {398, 16.0 / 9.0, 0, 0, true, {885, 498}},
  };
  for (const auto& c : cases) {
    PresentationSize out{-1, -1};
    // The width passed in is twice the height even where the aspect is 1, which shows that the
    // result takes its width from the aspect and not from the old width.
    ASSERT_TRUE(AdjustWindowScaleStep(c.height * 2, c.height, c.aspect, c.min_width, c.grow, &out, c.min_height))
        << c.height;
    EXPECT_EQ(out, c.want) << c.height << " grow " << c.grow;
  }
}

TEST(AdjustWindowScaleStep, RefusesBadArgumentsAndOverflow) {
  PresentationSize out{7, 7};
  EXPECT_FALSE(AdjustWindowScaleStep(0, 100, 1.0, 0, true, &out, 0));
  EXPECT_FALSE(AdjustWindowScaleStep(100, 100, 0.0, 0, true, &out, 0));
  EXPECT_FALSE(AdjustWindowScaleStep(100, 100, std::numeric_limits<double>::infinity(), 0, true, &out, 0));
  // NaN compares false with everything, so a test for an aspect of zero or less would let it
  // through.
  EXPECT_FALSE(AdjustWindowScaleStep(100, 100, std::numeric_limits<double>::quiet_NaN(), 0, true, &out, 0));
  EXPECT_FALSE(AdjustWindowScaleStep(100, 100, 1.0, -1, true, &out, 0));
  EXPECT_FALSE(AdjustWindowScaleStep(100, 100, 1.0, 0, true, nullptr, 0));
  // A quarter more than 2000000000 is 2500000000, above the 32-bit limit of 2147483647.
  EXPECT_FALSE(AdjustWindowScaleStep(100, 2000000000, 1.0, 0, true, &out, 0));  // beyond 32 bits
  EXPECT_EQ(out, (PresentationSize{7, 7})) << "a refused step writes nothing";
}

const WindowRect kUsable{0, 0, 1920, 1040};

// The frame is the window minus its content and keeps its size. Near the right edge the grown
// window would span 1450 to 1950, so it moves left by 30 and keeps its width. A window that cannot
// fit even when moved is refused: 1250 + 28 exceeds 1040.
TEST(PlanWindowScaleStep, KeepsTheCentreAndStaysInsideTheUsableArea) {
  struct Case {
    const char* what;
    WindowRect window;
    PresentationSize content;
    bool grow;
    bool ok;
    WindowRect want;
  } cases[] = {
      // 400 x 400 content with a 28-high title bar grows to 500 x 500 about its centre.
      {"centred", {500, 300, 900, 728}, {400, 400}, true, true, {450, 250, 950, 778}},
      {"shrinks", {500, 300, 900, 728}, {400, 400}, false, true, {540, 340, 860, 688}},
      {"pulled from the right edge", {1500, 300, 1900, 728}, {400, 400}, true, true, {1420, 250, 1920, 778}},
      {"pulled from the top edge", {500, 0, 900, 428}, {400, 400}, true, true, {450, 0, 950, 528}},
      {"too tall for the area", {500, 0, 900, 1028}, {400, 1000}, true, false, {}},
      {"content larger than the window", {500, 300, 900, 728}, {401, 400}, true, false, {}},
  };
  for (const auto& c : cases) {
    WindowRect out{-9, -9, -9, -9};
    EXPECT_EQ(PlanWindowScaleStep(c.window, c.content, {0, 0}, 1.0, c.grow, kUsable, &out), c.ok) << c.what;
    if (c.ok) {
      EXPECT_EQ(out, c.want) << c.what;
    } else {
      EXPECT_EQ(out, (WindowRect{-9, -9, -9, -9})) << c.what << ": nothing changes";
    }
  }
}

TEST(PlanWindowPinch, ScalesByTheSquareRootWithinTheBounds) {
  WindowRect out;
  // Scale 4 doubles the content height: 300 -> 600 (16:9 -> 1067 wide), 28 px of frame.
  ASSERT_TRUE(PlanWindowPinch({600, 300, 1133, 628}, {533, 300}, {100, 100}, 16.0 / 9.0, 4.0, kUsable, &out));
  EXPECT_EQ(out, (WindowRect{333, 150, 1400, 778}));  // 1067 x 628 about the old centre
  // A huge scale is held by the usable height: 1040 - 28.
  ASSERT_TRUE(PlanWindowPinch({600, 300, 1133, 628}, {533, 300}, {100, 100}, 16.0 / 9.0, 1e6, kUsable, &out));
  EXPECT_EQ(out.bottom - out.top, 1040);
  EXPECT_LE(out.right - out.left, 1920);
  // A tiny one by the minimum content.
  ASSERT_TRUE(PlanWindowPinch({600, 300, 1133, 628}, {533, 300}, {100, 100}, 16.0 / 9.0, 1e-6, kUsable, &out));
  EXPECT_EQ(out.bottom - out.top, 128);
  // A zero minimum width is refused here, whereas the step functions accept zero as no minimum.
  EXPECT_FALSE(PlanWindowPinch({600, 300, 1133, 628}, {533, 300}, {0, 100}, 16.0 / 9.0, 2.0, kUsable, &out));
  EXPECT_FALSE(PlanWindowPinch({600, 300, 1133, 628}, {533, 300}, {100, 100}, 16.0 / 9.0, -1.0, kUsable, &out));
}

}  // namespace
}  // namespace player_core
