// Painting from the style atlas: its pieces as images of their own, nine-sliced patches and
// plain pieces drawn onto a rectangle.
#include <cairo.h>

#include <cstdint>
#include <cstring>

#include "render/cairo_canvas.h"
#include "render/shared_fmx_renderer_impl.h"

namespace tl::skia {

cairo_surface_t* SharedFmxRenderer::Impl::atlasPiece(const Rect& source) {
  const auto edge = [](float v) { return static_cast<uint64_t>(static_cast<uint16_t>(v)); };
  const uint64_t key =
      edge(source.left) | edge(source.top) << 16 | edge(source.right) << 32 | edge(source.bottom) << 48;
  const auto found = pieceImages.find(key);
  if (found != pieceImages.end()) return found->second.get();
  cairo_surface_t* atlas = styleAtlasImage.get();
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

}  // namespace tl::skia
