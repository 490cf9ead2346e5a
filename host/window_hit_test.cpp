/*
 * Sorts points of the borderless window into resize edges, draggable area and content, and works
 * out window sizes that keep a video's aspect. The sizes share one minimum, 450 by 330 design
 * units times the scale, rounded up to whole units. WindowAspectFor picks the aspect that the size
 * functions are then given.
 */
#include "host/window_hit_test.h"

#include <algorithm>
#include <cmath>

namespace tl {
namespace {

// Indexes kEdgeHits, so the order must stay that of the array in the header.
enum Zone { kLeft, kRight, kTop, kBottom, kTopLeft, kTopRight, kBottomLeft, kBottomRight };

constexpr double kMinimumWidth = 450;
constexpr double kMinimumHeight = 330;
constexpr double kPortraitAspect = 1.7777778;  // 16:9 for videos narrower than square

int32_t Ceil(double value) { return static_cast<int32_t>(std::ceil(value)); }

}  // namespace

WindowHit HitWindow(const WindowHitQuery& q) {
  if (q.y >= q.height || q.x >= q.width || q.x < 0 || q.y < 0 || q.blocked || q.overControl) {
    return WindowHit::Normal;
  }
  const float b = q.border;
  // With a width of 800 and a border of 6, x below 6 is left and x from 794 on is right.
  const bool left = q.x < b;
  const bool right = q.x >= q.width - b;
  const bool top = q.y < b;
  const bool bottom = q.y >= q.height - b;
  // Corners are tested before the plain edges, which would otherwise claim their points.
  if (top && left) return kEdgeHits[kTopLeft];
  if (top && right) return kEdgeHits[kTopRight];
  if (left && bottom) return kEdgeHits[kBottomLeft];
  if (left) return kEdgeHits[kLeft];
  if (right && bottom) return kEdgeHits[kBottomRight];
  if (right) return kEdgeHits[kRight];
  if (top) return kEdgeHits[kTop];
  if (bottom) return kEdgeHits[kBottom];
  return q.dismissiblePanels ? WindowHit::Normal : WindowHit::Draggable;
}

player_core::PresentationSize MinimumWindowSize(double aspect, double scale) {
  const int32_t h0 = Ceil(kMinimumHeight * scale);
  // At 16:9 and scale 1 the height of 330 asks for a width of 587, which beats 450. At aspect 1
  // the 450 wins, and the height then grows to 450.
  int32_t width = std::max(Ceil(h0 * aspect), Ceil(kMinimumWidth * scale));
  if (width <= 0) width = 0;
  const auto height = std::max<int32_t>(h0, static_cast<int32_t>(std::lround(width / aspect)));
  return {width, height};
}

float NarrowWindowFit(int32_t width, double scale) {
  const int32_t least = Ceil(kMinimumWidth * scale);
  // A window 300 wide at scale 1 gives 300 / 450, about 0.67.
  if (width <= 0 || width >= least) return 1;
  return static_cast<float>(width) / static_cast<float>(least);
}

player_core::PresentationSize FittedWindowSize(int32_t currentWidth, double aspect, double scale) {
  const int32_t h0 = Ceil(kMinimumHeight * scale);
  const int32_t width = std::max({currentWidth, Ceil(kMinimumWidth * scale), Ceil(h0 * aspect)});
  const auto height = std::max<int32_t>(h0, static_cast<int32_t>(std::lround(width / aspect)));
  return {width, height};
}

player_core::PresentationSize FittedWindowSize(int32_t currentWidth, double aspect, double scale,
                                               player_core::PresentationSize usable) {
  player_core::PresentationSize size = FittedWindowSize(currentWidth, aspect, scale);
  if (size.width > usable.width) {
    size.width = usable.width;
    size.height = static_cast<int32_t>(std::lround(size.width / aspect));
  }
  // Tested after the width, on the reduced height. At 16:9 a 2560 wide window in a 1920 by 1040
  // area first becomes 1920 by 1080, then 1849 by 1040.
  if (size.height > usable.height) {
    size.height = usable.height;
    size.width = static_cast<int32_t>(std::lround(size.height * aspect));
  }
  // The minimum gives way to an area too small for it (a high display scale on a small screen).
  const player_core::PresentationSize minimum = player_core::FitSizeInside(MinimumWindowSize(aspect, scale), usable);
  if (size.width < minimum.width || size.height < minimum.height) return minimum;
  return size;
}

double WindowAspectFor(double videoAspect, double scale, int32_t usableWidth) {
  if (videoAspect < 1) return kPortraitAspect;
  // Half a pixel short, so that the aspect held as a float still gives a minimum width that
  // rounds up to no more than the usable width.
  const double fits = (usableWidth - 0.5) / static_cast<double>(Ceil(kMinimumHeight * scale));
  // The outer maximum is applied last, so 1 wins even where the usable width would ask for less.
  return std::max(1.0, std::min({videoAspect, kWidestWindowAspect, fits}));
}

}  // namespace tl
