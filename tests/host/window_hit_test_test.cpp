#include "host/window_hit_test.h"

#include <gtest/gtest.h>

namespace tl {
namespace {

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
  for (size_t i = 0; i < kEdgeHits.size(); ++i) EXPECT_EQ(static_cast<int>(kEdgeHits[i]), sdl[i]) << i;
}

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
  EXPECT_EQ(HitWindow({1600, 900, 12, 12, 400}), WindowHit::Draggable);
}

TEST(WindowSizes, MinimumAndFittedSizesKeepTheAspect) {
  const double wide = 1.7777778;
  EXPECT_EQ(MinimumWindowSize(wide, 1), (player_core::PresentationSize{587, 330}));
  EXPECT_EQ(MinimumWindowSize(wide, 2), (player_core::PresentationSize{1174, 660}));
  EXPECT_EQ(MinimumWindowSize(1, 1), (player_core::PresentationSize{450, 450}));
  EXPECT_EQ(FittedWindowSize(800, 2.35f, 1), (player_core::PresentationSize{800, 340}));
  EXPECT_EQ(FittedWindowSize(400, 2.35f, 1), (player_core::PresentationSize{776, 330}));
  // 16:9 held as a float is a hair above 16/9: 495 units high need 881 of width.
  EXPECT_EQ(FittedWindowSize(800, 1.7777778f, 1.5), (player_core::PresentationSize{881, 496}));
}

}  // namespace
}  // namespace tl
