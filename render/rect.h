// An axis-aligned rectangle in pixels, edges rather than origin and size.
#pragma once

namespace tl::skia {

struct Rect {
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;

  float width() const { return right - left; }
  float height() const { return bottom - top; }
  bool operator==(const Rect&) const = default;
};

}  // namespace tl::skia
