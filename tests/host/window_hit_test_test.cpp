/*
 * Runs tables of cases through the window geometry functions, without creating a window. A
 * WindowHitQuery goes into HitWindow, and the zone that comes back is compared with the row's. The
 * size tests turn an aspect and a scale into minimum and fitted sizes, and check that an aspect
 * limited by WindowAspectFor still gives a minimum size the display can hold. The checks in the
 * loops are EXPECTs, so a failing row is reported with its point or label and the rows after it
 * still run.
 */
#include "host/window_hit_test.h"

#include <gtest/gtest.h>

namespace tl {
namespace {

// Zones are half-open: with width 800 and border 6, x below 6 is left and x from 794 on is right,
// so 793.9 still drags. The window likewise ends just before 800 and 450. Where two edge zones
// meet, the corner wins.
TEST(WindowHitTest, EdgeZonesCornersAndTheDraggableMiddle) {
  // An 800 × 450 window with a 6-unit border at scale 1.
  const struct {
    float x, y;
    WindowHit want;
  } cases[] = {
      {0, 0, WindowHit::ResizeTopLeft},        {5.9f, 5.9f, WindowHit::ResizeTopLeft},
      {799, 0, WindowHit::ResizeTopRight},     {794, 5, WindowHit::ResizeTopRight},
      {0, 449, WindowHit::ResizeBottomLeft},   {3, 444, WindowHit::ResizeBottomLeft},
      {0, 200, WindowHit::ResizeLeft},         {799, 449, WindowHit::ResizeBottomRight},
      {797, 200, WindowHit::ResizeRight},      {400, 0, WindowHit::ResizeTop},
      {400, 445, WindowHit::ResizeBottom},     {6, 6, WindowHit::Draggable},
      {400, 200, WindowHit::Draggable},        {793.9f, 443.9f, WindowHit::Draggable},
      // Outside the window: the content's.
      {800, 200, WindowHit::Normal},           {400, 450, WindowHit::Normal},
      {-1, 200, WindowHit::Normal},            {400, -0.5f, WindowHit::Normal},
  };
  for (const auto& c : cases) {
    WindowHitQuery query{800, 450, 6, c.x, c.y};
    EXPECT_EQ(HitWindow(query), c.want) << c.x << "," << c.y;
  }
  // The table from zone to SDL result, in zone order.
  const int sdl[] = {9, 5, 3, 7, 2, 4, 8, 6};
  // The order counts, not just the set of values: swapping two entries of kEdgeHits fails here.
  // The array must grow with kEdgeHits, whose size bounds the loop.
  for (size_t i = 0; i < kEdgeHits.size(); ++i) EXPECT_EQ(static_cast<int>(kEdgeHits[i]), sdl[i]) << i;
}

// The flags differ in reach: a block or a control under the point wins even over an edge or
// corner, while panels to dismiss take the middle and leave the edges for resizing.
TEST(WindowHitTest, ControlsBlocksAndDismissiblePanelsMakeThePointTheContents) {
  const struct {
    const char* name;
    float x, y;
    bool blocked, overControl, dismissible;
    WindowHit want;
  } cases[] = {
      {"top edge over a control", 400, 2, false, true, false, WindowHit::Normal},
      {"corner while blocked", 0, 0, true, false, false, WindowHit::Normal},
      {"middle while blocked", 400, 200, true, false, false, WindowHit::Normal},
      {"video with panels to dismiss", 400, 200, false, false, true, WindowHit::Normal},
      {"edge with panels to dismiss", 0, 200, false, false, true, WindowHit::ResizeLeft},
  };
  for (const auto& c : cases) {
    WindowHitQuery query{800, 450, 6, c.x, c.y, c.blocked, c.overControl, c.dismissible};
    EXPECT_EQ(HitWindow(query), c.want) << c.name;
  }
  // A border of 12 at scale 2.
  EXPECT_EQ(HitWindow({1600, 900, 12, 11, 400}), WindowHit::ResizeLeft);
  // HitWindow gets no scale, so the caller passes a border already multiplied: 6 x 2 = 12. Then 11
  // is the last whole unit of the left zone and 12 the first that drags.
  EXPECT_EQ(HitWindow({1600, 900, 12, 12, 400}), WindowHit::Draggable);
}

TEST(WindowSizes, MinimumAndFittedSizesKeepTheAspect) {
  const double wide = 1.7777778;
  // The least height is 330 times the scale and the width is rounded up: 330 x 1.7777778 = 586.67
  // gives 587, and 660 gives 1173.33, so 1174. For a square the least width of 450 decides
  // instead.
  EXPECT_EQ(MinimumWindowSize(wide, 1), (player_core::PresentationSize{587, 330}));
  EXPECT_EQ(MinimumWindowSize(wide, 2), (player_core::PresentationSize{1174, 660}));
  EXPECT_EQ(MinimumWindowSize(1, 1), (player_core::PresentationSize{450, 450}));
  // The width is kept where it can be: 800 / 2.35 = 340.4, so 340. A width of 400 would be 170
  // high, under 330, so the minimum size takes over.
  EXPECT_EQ(FittedWindowSize(800, 2.35f, 1), (player_core::PresentationSize{800, 340}));
  EXPECT_EQ(FittedWindowSize(400, 2.35f, 1), (player_core::PresentationSize{776, 330}));
  // 16:9 held as a float is a hair above 16/9: 495 units high need 881 of width.
  EXPECT_EQ(FittedWindowSize(800, 1.7777778f, 1.5), (player_core::PresentationSize{881, 496}));
}

TEST(WindowSizes, TheWindowAspectStaysInARangeThatFitsTheDisplay) {
  struct Case {
    const char* what;
    double video, scale;
    int32_t usableWidth;
    double want;
  };
  const Case cases[] = {
      {"a film keeps its aspect", 2.35, 1, 1600, 2.35},
      {"square stays square", 1, 1, 1600, 1},
      {"portrait takes 16:9", 0.75, 1, 1600, 1.7777778},
      {"a hair-thin portrait takes 16:9", 0.0001, 1, 1600, 1.7777778},
      {"a sample aspect of 100:1 stops at the widest aspect", 133.3, 1, 4000, kWidestWindowAspect},
      {"a narrow display stops it earlier", 133.3, 1, 1280, 1279.5 / 330},
      {"and so does a large scale", 3.5, 2, 1600, 1599.5 / 660},
      {"never below square on a tiny display", 3, 1, 200, 1},
  };
  for (const auto& c : cases) {
    // A narrow display limits the aspect to (usable width - 0.5) / (330 x scale). The half unit
    // leaves room for the minimum width being rounded up: 1279.5 becomes 1280 and still fits.
    const double aspect = WindowAspectFor(c.video, c.scale, c.usableWidth);
    EXPECT_NEAR(aspect, c.want, 1e-6) << c.what;
    // The window holds it as a float; its minimum size must still fit the display.
    if (c.usableWidth >= 450 * c.scale) {
      // The 200-wide row is left out by the condition, as even a square needs 450 there.
      EXPECT_LE(MinimumWindowSize(static_cast<float>(aspect), c.scale).width, c.usableWidth) << c.what;
    }
  }
}

TEST(WindowSizes, AFittedWindowStaysInsideTheUsableArea) {
  struct Case {
    const char* what;
    int32_t currentWidth;
    double aspect, scale;
    player_core::PresentationSize usable, want;
  };
  const Case cases[] = {
      {"room enough: as without the area", 800, 2.35, 1, {1600, 1000}, {800, 340}},
      {"never below the minimum size", 400, 4, 1, {1400, 1000}, {1320, 330}},
      {"but the minimum gives way to an area too narrow for it", 400, 4, 1, {1200, 1000}, {1200, 300}},
      {"or too low for it: scale 3 on a 1280 x 800 screen", 1000, 16.0 / 9, 3, {1280, 800}, {1280, 720}},
      {"too wide: as wide as the area", 1900, 2, 1, {1600, 1000}, {1600, 800}},
      {"too tall: as high as the area", 1500, 1, 1, {1600, 1000}, {1000, 1000}},
      {"a widest aspect at the minimum height fits", 700, 1600.0 / 330, 1, {1600, 1000}, {1600, 330}},
  };
  for (const auto& c : cases) {
    // The area is the stronger limit. At scale 3 the least height is 990, which needs 1760 of
    // width at 16:9; the area's 1280 cuts that to 1280 x 720, with the aspect kept.
    EXPECT_EQ(FittedWindowSize(c.currentWidth, c.aspect, c.scale, c.usable), c.want) << c.what;
  }
}

// A window the area keeps narrower than the least width draws its forms as a window of that
// width would, smaller; one at least that wide as they are.
TEST(WindowSizes, OnlyAWindowNarrowerThanTheLeastWidthIsDrawnSmaller) {
  struct Case {
    const char* what;
    int32_t width;
    double scale;
    float fit;
  };
  const Case cases[] = {
      {"4:3 at scale 2 on a 1024 x 600 screen", 800, 2, 800.0f / 900},
      {"as wide as the least width", 900, 2, 1},
      {"wider", 1024, 2, 1},
      {"the least width at scale 1", 450, 1, 1},
      {"no size yet", 0, 1, 1},
  };
  // The factor is the width over 450 x scale, capped at 1: 800 / 900 = 0.889. Width 0 gives 1, not
  // 0, so a window without a size does not shrink its forms to nothing.
  for (const auto& c : cases) EXPECT_FLOAT_EQ(NarrowWindowFit(c.width, c.scale), c.fit) << c.what;
}

}  // namespace
}  // namespace tl
