/*
 * Pairs atlas rectangles with destination rectangles by cutting both into a 3 by 3 grid, with
 * borders clamped so they never overlap.
 */
#include "render/style_atlas.h"

#include <algorithm>

#include "render/cairo_canvas.h"

namespace tl::skia {

NineSlice nineSliceCells(const Patch& patch, const Rect& d) {
  // The floor keeps the divisions by k below away from zero and negative scales.
  const float k = patch.scale > 0.1f ? patch.scale : 0.1f;
  const float sw = patch.right - patch.left;
  const float sh = patch.bottom - patch.top;
  const float dw = d.right - d.left;
  const float dh = d.bottom - d.top;
  const float l = std::min(sw / 2, patch.leftInset);
  const float t = std::min(sh / 2, patch.topInset);
  const float r = std::min(sw - l, patch.rightInset);
  const float b = std::min(sh - t, patch.bottomInset);
  // With a 14 pixel inset and scale 2 a border is 7 units. On a destination 10 wide, ld is 5 and
  // rd is min(7, 5) = 5, so the middle column has no width and is dropped.
  const float ld = std::min(dw / 2, l / k);
  const float td = std::min(dh / 2, t / k);
  const float rd = std::min(r / k, dw - ld);
  const float bd = std::min(b / k, dh - td);
  const float sx[4] = {patch.left, patch.left + l, patch.right - r, patch.right};
  const float sy[4] = {patch.top, patch.top + t, patch.bottom - b, patch.bottom};
  const float dx[4] = {d.left, d.left + ld, d.right - rd, d.right};
  const float dy[4] = {d.top, d.top + td, d.bottom - bd, d.bottom};
  NineSlice slice;
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      const Rect source{sx[column], sy[row], sx[column + 1], sy[row + 1]};
      const Rect destination{dx[column], dy[row], dx[column + 1], dy[row + 1]};
      if (canvas::isEmpty(source) || canvas::isEmpty(destination)) continue;
      slice.cells[slice.count++] = {source, destination};
    }
  }
  return slice;
}

}  // namespace tl::skia
