#include "render/style_atlas.h"

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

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

cairo_surface_t* SharedFmxRenderer::Impl::atlasPiece(const Rect& source) {
  const auto edge = [](float v) { return static_cast<uint64_t>(static_cast<uint16_t>(v)); };
  const uint64_t key =
      edge(source.left) | edge(source.top) << 16 | edge(source.right) << 32 | edge(source.bottom) << 48;
  const auto found = pieceImages.find(key);
  if (found != pieceImages.end()) return found->second.get();
  cairo_surface_t* atlas = textureFor(styleAtlas);
  const int width = static_cast<int>(source.right - source.left);
  const int height = static_cast<int>(source.bottom - source.top);
  CairoSurfaceRef piece(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  cairo_t* copy = cairo_create(piece.get());
  cairo_set_operator(copy, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(copy, atlas, -source.left, -source.top);
  cairo_paint(copy);
  cairo_destroy(copy);
  cairo_surface_flush(piece.get());
  return pieceImages.emplace(key, std::move(piece)).first->second.get();
}

void SharedFmxRenderer::Impl::drawStylePatch(cairo_t* canvas, const Patch& patch,
                                             const Rect& destination) {
  if (canvas::isEmpty(destination)) return;
  const NineSlice slice = nineSliceCells(patch, destination);
  if (slice.count == 0) return;
  // Every cell lies inside the destination by construction, so the clip to it that frames the
  // cells changes no pixel and is left out: it is the costly part of a small fill in Cairo.
  // Cells sample their piece, padded at its edges, so nothing of a neighbouring piece is read;
  // at a seam between two cells of one piece the filter may take half a pixel of the other.
  cairo_surface_t* piece = atlasPiece({patch.left, patch.top, patch.right, patch.bottom});
  DrawingCache::What what{};
  static_assert(sizeof(Patch) <= sizeof what, "a patch is told apart by all of its fields");
  std::memcpy(what.data(), &patch, sizeof patch);
  drawings.draw(canvas, what, destination, [&](cairo_t* target) {
    for (int i = 0; i < slice.count; ++i) {
      const Rect& source = slice.cells[i].source;
      canvas::drawImageRect(target, piece,
                            {source.left - patch.left, source.top - patch.top,
                             source.right - patch.left, source.bottom - patch.top},
                            slice.cells[i].destination, 1, canvas::Sampling::Loose);
    }
  });
}

void SharedFmxRenderer::Impl::drawStylePiece(cairo_t* canvas, const Piece& piece,
                                             const Rect& destination) {
  if (canvas::isEmpty(destination)) return;
  const Rect source{piece.left, piece.top, piece.right, piece.bottom};
  canvas::drawImageRect(canvas, atlasPiece(source), {0, 0, source.width(), source.height()},
                        destination, 1, canvas::Sampling::Loose);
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
