/*
 * Works out content and window sizes in 64-bit integers or doubles and narrows them to 32 bits at
 * the end. The step functions share SizeStep, which handles content only. The window functions
 * take the decoration as window minus content, size the content, add the decoration back and let
 * Centre place the result. The start-up plan either doubles the default size or hands it to
 * FitSizeInside. Nothing is kept between calls.
 */
#include "core/window_geometry.h"

#include <algorithm>

#include "core/geometry_arithmetic.h"

namespace player_core {
namespace {

using geometry::FitsInt32;
using geometry::IsValidFactor;
using geometry::Round;

// The size step from a content height: false when a value leaves the 32-bit range.
bool SizeStep(int64_t height, double aspect, int64_t min_width, int64_t min_height, bool grow,
              PresentationSize* out) {
  // The fixed minimum rules small heights: growing 400 adds 100, but growing 200 adds 60 rather
  // than 50, and shrinking 200 takes off 50 rather than 40.
  int64_t h = grow ? height + std::max<int64_t>(Round(static_cast<double>(height) * 0.25), 60)
                   : height - std::max<int64_t>(Round(static_cast<double>(height) * 0.2), 50);
  h = std::max(h, min_height);
  const double raw_width = static_cast<double>(h) * aspect;
  // Tested while still a double, since a large aspect can carry the product far out of range
  // before it is rounded.
  if (!FitsInt32(raw_width)) return false;
  const int64_t w = std::max(Round(raw_width), min_width);
  const double back = static_cast<double>(w) / aspect;
  if (!FitsInt32(back)) return false;
  // When the minimum width won, the height must follow it to keep the aspect. With aspect 2,
  // height 100 and min_width 300, the raw width 200 becomes 300 and the height rises to 150.
  h = std::max(h, Round(back));
  if (!FitsInt32(w) || !FitsInt32(h)) return false;
  *out = {static_cast<int32_t>(w), static_cast<int32_t>(h)};
  return true;
}

// Keeps the window's centre, then pulls the new rectangle inside `usable`.
WindowRect Centre(const WindowRect& window, int64_t width, int64_t height, const WindowRect& usable) {
  // Widened before subtracting, as the difference of two 32-bit edges can overflow 32 bits.
  const int64_t window_width = static_cast<int64_t>(window.right) - window.left;
  const int64_t window_height = static_cast<int64_t>(window.bottom) - window.top;
  int64_t left = window.left + window_width / 2 - width / 2;
  int64_t top = window.top + window_height / 2 - height / 2;
  // The far edge is pulled in first and the near edge last, so left and top would win if the
  // rectangle were larger than `usable`; both callers refuse that case beforehand. A window at
  // 100..500 going to width 500 gets left 100 + 200 - 250 = 50, or 80 if `usable` starts there.
  left = std::max<int64_t>(std::min<int64_t>(left, usable.right - width), usable.left);
  top = std::max<int64_t>(std::min<int64_t>(top, usable.bottom - height), usable.top);
  return {static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(left + width),
          static_cast<int32_t>(top + height)};
}

}  // namespace

PresentationSize PlanStartupWindowSize(PresentationSize def, PresentationSize usable, PresentationSize border) {
  // Unusable input gives the default back unchanged, even where it would not fit.
  if (def.width <= 0 || def.height <= 0 || usable.width <= 0 || usable.height <= 0 || border.width < 0 ||
      border.height < 0) {
    return def;
  }
  const int64_t doubled_width = 2 * static_cast<int64_t>(def.width);
  const int64_t doubled_height = 2 * static_cast<int64_t>(def.height);
  if (!FitsInt32(doubled_width) || !FitsInt32(doubled_height)) return def;
  // The factor 4.5 is kept in integers by doubling both sides. A default height of 400 with a
  // border of 40 gives 9 * 440 = 3960, so the usable height must be above 1980; exactly 1980 does
  // not double.
  if (9 * (static_cast<int64_t>(def.height) + border.height) < 2 * static_cast<int64_t>(usable.height) &&
      doubled_width + border.width <= usable.width) {
    return {static_cast<int32_t>(doubled_width), static_cast<int32_t>(doubled_height)};
  }
  // Borders larger than the area leave a room of 0, for which FitSizeInside returns the default as
  // it is.
  return FitSizeInside(def, {static_cast<int32_t>(std::max<int64_t>(0, int64_t{usable.width} - border.width)),
                             static_cast<int32_t>(std::max<int64_t>(0, int64_t{usable.height} - border.height))});
}

PresentationSize FitSizeInside(PresentationSize size, PresentationSize room) {
  if (size.width <= 0 || size.height <= 0 || room.width <= 0 || room.height <= 0) return size;
  if (size.width <= room.width && size.height <= room.height) return size;
  const int64_t width = size.width, height = size.height;
  // Rounded down, so the result stays inside.
  if (width * room.height >= height * room.width) {
    // Width is the tighter side here. For 1600x900 in 800x600 the products are 960000 and 720000,
    // so the result is 800 by 800 * 900 / 1600 = 450. The floor of 1 keeps a very flat size from
    // losing its height.
    return {room.width, static_cast<int32_t>(std::max<int64_t>(1, room.width * height / width))};
  }
  return {static_cast<int32_t>(std::max<int64_t>(1, room.height * width / height)), room.height};
}

double PlanFormWindowScale(PresentationSize design, double scale, PresentationSize usable, PresentationSize border) {
  // A negative border counts as 0, so it cannot add room.
  const double room_width = static_cast<double>(usable.width) - std::max(0, border.width);
  const double room_height = static_cast<double>(usable.height) - std::max(0, border.height);
  // Written as a negation so that a NaN scale is also returned unchanged.
  if (design.width <= 0 || design.height <= 0 || room_width <= 0 || room_height <= 0 || !(scale > 0)) return scale;
  // A 1000x800 design at scale 2 in a room of 1600x1200 allows 1.6 and 1.5, so 1.5 is returned.
  return std::min({scale, room_width / design.width, room_height / design.height});
}

bool AdjustWindowScaleStep(int width, int height, double aspect, int min_width, bool grow, PresentationSize* out,
                           int min_height) {
  // The width only has to be positive; the new one is derived from the height and the aspect.
  if (width <= 0 || height <= 0 || out == nullptr || !IsValidFactor(aspect) || min_width < 0 || min_height < 0) {
    return false;
  }
  PresentationSize size;
  if (!SizeStep(height, aspect, min_width, min_height, grow, &size)) return false;
  *out = size;
  return true;
}

bool PlanWindowScaleStep(const WindowRect& window, PresentationSize content, PresentationSize min_content,
                         double aspect, bool grow, const WindowRect& usable, WindowRect* out) {
  // The decoration keeps its size through the step, so only the content is scaled. A negative
  // difference means that window and content do not belong together.
  const int64_t frame_width = static_cast<int64_t>(window.right) - window.left - content.width;
  const int64_t frame_height = static_cast<int64_t>(window.bottom) - window.top - content.height;
  if (frame_width < 0 || frame_height < 0 || out == nullptr) return false;
  const int64_t usable_width = static_cast<int64_t>(usable.right) - usable.left;
  const int64_t usable_height = static_cast<int64_t>(usable.bottom) - usable.top;
  if (usable_width <= 0 || usable_height <= 0 || content.width <= 0 || content.height <= 0 ||
      !IsValidFactor(aspect) || min_content.width < 0 || min_content.height < 0) {
    return false;
  }
  PresentationSize size;
  if (!SizeStep(content.height, aspect, min_content.width, min_content.height, grow, &size)) return false;
  const int64_t width = size.width + frame_width;
  const int64_t height = size.height + frame_height;
  // A step that does not fit is refused, not cut down to the usable area, and `out` stays
  // untouched.
  if (width > usable_width || height > usable_height || width < 1 || height < 1) return false;
  *out = Centre(window, width, height, usable);
  return true;
}

bool PlanWindowPinch(const WindowRect& window, PresentationSize content, PresentationSize min_content, double aspect,
                     double scale, const WindowRect& usable, WindowRect* out) {
  if (content.width <= 0 || content.height <= 0 || min_content.width <= 0 || min_content.height <= 0 ||
      out == nullptr || !IsValidFactor(aspect) || !IsValidFactor(scale)) {
    return false;
  }
  const int64_t frame_width = static_cast<int64_t>(window.right) - window.left - content.width;
  const int64_t frame_height = static_cast<int64_t>(window.bottom) - window.top - content.height;
  const int64_t usable_width = static_cast<int64_t>(usable.right) - usable.left;
  const int64_t usable_height = static_cast<int64_t>(usable.bottom) - usable.top;
  if (frame_width < 0 || frame_height < 0 || frame_width >= usable_width || frame_height >= usable_height) return false;

  // Both bounds are content heights, with the width limits turned into heights through the aspect.
  // A minimum of 320x200 at aspect 1 needs a height of 320.
  const double lower = std::max<double>(min_content.height, min_content.width / aspect);
  const double upper = std::min<double>((usable_width - frame_width) / aspect, static_cast<double>(usable_height - frame_height));
  // std::clamp needs lower <= upper, so an area too small for the minimum content must be refused
  // here.
  if (!std::isfinite(upper) || upper < lower) return false;
  // The root goes into both sides, so the content area grows by about `scale`: 1.44 takes a height
  // of 400 to 480.
  const double height = std::clamp(content.height * std::sqrt(scale), lower, upper);
  const int64_t new_height = Round(height);
  const double raw_width = aspect * static_cast<double>(new_height);
  if (!FitsInt32(raw_width)) return false;
  const int64_t width = Round(raw_width) + frame_width;
  const int64_t window_height = new_height + frame_height;
  // Rounding can take a size at the upper bound just past the usable area, so the final window is
  // checked again.
  if (width < 1 || window_height < 1 || width > usable_width || window_height > usable_height) return false;
  *out = Centre(window, width, window_height, usable);
  return true;
}

}  // namespace player_core
