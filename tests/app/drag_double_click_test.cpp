/*
 * Feeds timed presses with their place and the window size into DragDoubleClick and checks which
 * of them completes a double click. The object keeps the earlier press between calls, so the order
 * of the calls is part of each test.
 */
#include "app/drag_double_click.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace tl::app {
namespace {

struct Press {
  uint64_t ms;
  float x, y;
};

// Two presses in a 704 x 396 window; the second completes a double click or not.
struct Case {
  const char* name;
  Press first, second;
  bool doubled;
};

// The interval includes its end: 1500 - 1000 = 500 ms still counts, 501 does not. Near an edge the
// distance decides: 396 - 390 = 6 is on the border, 704 - 697.9 = 6.1 is inside.
TEST(DragDoubleClick, TwoPressesCloseInTimeAndPlaceOnTheVideoAreADoubleClick) {
  const Case cases[] = {
      {"quick and in place", {1000, 300, 150}, {1180, 302, 151}, true},
      {"at the interval's end", {1000, 300, 150}, {1500, 300, 150}, true},
      {"too slow", {1000, 300, 150}, {1501, 300, 150}, false},
      {"too far apart", {1000, 300, 150}, {1100, 340, 150}, false},
      {"first on the left resize border", {1000, 5, 150}, {1100, 7, 150}, false},
      {"second on the bottom resize border", {1000, 300, 389}, {1100, 300, 390}, false},
      {"on the right edge's last inner point", {1000, 697.9f, 150}, {1100, 697.9f, 150}, true},
  };
  for (const Case& c : cases) {
    // A fresh object for each case, or the last press of one case could pair with the first of the
    // next.
    DragDoubleClick clicks;
    EXPECT_FALSE(clicks.Press(c.first.ms, c.first.x, c.first.y, 704, 396)) << c.name;
    EXPECT_EQ(clicks.Press(c.second.ms, c.second.x, c.second.y, 704, 396), c.doubled) << c.name;
  }
}

// A completed pair is used up, so four quick presses make two double clicks and not three.
TEST(DragDoubleClick, APressAfterADoubleClickStartsANewOne) {
  DragDoubleClick clicks;
  EXPECT_FALSE(clicks.Press(1000, 300, 150, 704, 396));
  EXPECT_TRUE(clicks.Press(1100, 300, 150, 704, 396));
  EXPECT_FALSE(clicks.Press(1200, 300, 150, 704, 396)) << "a third quick press is a new first one";
  EXPECT_TRUE(clicks.Press(1300, 300, 150, 704, 396));
  // A slow second press becomes the first of the next pair.
  EXPECT_FALSE(clicks.Press(5000, 300, 150, 704, 396));
  EXPECT_FALSE(clicks.Press(6000, 300, 150, 704, 396));
  EXPECT_TRUE(clicks.Press(6200, 300, 150, 704, 396));
}

}  // namespace
}  // namespace tl::app
