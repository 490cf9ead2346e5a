#include "render/style_atlas.h"

#include <algorithm>

#include "form/node.h"
#include "render/cairo_canvas.h"
#include "render/shared_fmx_renderer_impl.h"

namespace tl::skia {

NineSlice nineSliceCells(const Patch& patch, const Rect& d) {
  const float k = patch.scale > 0.1f ? patch.scale : 0.1f;
  const float sw = patch.right - patch.left;
  const float sh = patch.bottom - patch.top;
  const float dw = d.right - d.left;
  const float dh = d.bottom - d.top;
  const float l = std::min(sw / 2, patch.leftInset);
  const float t = std::min(sh / 2, patch.topInset);
  const float r = std::min(sw - l, patch.rightInset);
  const float b = std::min(sh - t, patch.bottomInset);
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

void SharedFmxRenderer::Impl::drawStylePatch(cairo_t* canvas, const Patch& patch,
                                             const Rect& destination) {
  if (canvas::isEmpty(destination)) return;
  const NineSlice slice = nineSliceCells(patch, destination);
  if (slice.count == 0) return;
  cairo_surface_t* atlas = textureFor(styleAtlas);
  canvas::SaveRestore saved(canvas);
  canvas::clipRect(canvas, destination);
  for (int i = 0; i < slice.count; ++i) {
    canvas::drawImageRect(canvas, atlas, slice.cells[i].source, slice.cells[i].destination, 1,
                          canvas::Sampling::Strict);
  }
}

void SharedFmxRenderer::Impl::drawStylePiece(cairo_t* canvas, const Piece& piece,
                                             const Rect& destination) {
  drawBitmapPart(canvas, styleAtlas, {piece.left, piece.top, piece.right, piece.bottom},
                 destination, 1);
}

const ui::fmx::detail::Bitmap* SharedFmxRenderer::Impl::selectedButtonImage(const Node& node) {
  using ui::fmx::detail::bitmap_is_usable;
  struct Candidate {
    bool when;
    const Bitmap* image;
  };
  const bool over = node.hovered;
  const bool down = node.is_pressed;
  const bool down2 = node.is_pressed && node.is_pressed2;
  const Candidate enabled[] = {
      {over && down2, &node.down2_over_image}, {over && down, &node.down_over_image},
      {over, &node.over_image},                {down2, &node.down2_image},
      {down, &node.down_image},                {true, &node.up_image},
  };
  const Candidate disabled[] = {{true, &node.disabled_image}, {true, &node.up_image}};
  const auto pick = [](const auto& candidates) -> const Bitmap* {
    for (const Candidate& candidate : candidates) {
      if (candidate.when && bitmap_is_usable(*candidate.image)) return candidate.image;
    }
    return nullptr;
  };
  return node.enabled ? pick(enabled) : pick(disabled);
}

}  // namespace tl::skia
