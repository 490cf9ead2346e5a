// One shaped, line-broken paragraph and everything caret movement, hit testing and
// selection need about it. Immutable and shared: the engine's cache and any caller may hold it.
// Indices are native (wide units, or code points of UTF-8 input); coordinates are pixels from
// the top-left corner of the layout box, x to the right, y down. Every member may be called
// from any thread; calls on one layout run one after the other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "render/rect.h"
#include "render/text_glow.h"
#include "render/text_layout_metrics.h"
#include "render/text_position.h"

typedef struct _cairo cairo_t;

namespace tl::skia {

class TextLayout {
 public:
  struct Impl;
  // Made by TextLayoutEngine only.
  explicit TextLayout(std::shared_ptr<Impl> impl);
  ~TextLayout();
  TextLayout(const TextLayout&) = delete;
  TextLayout& operator=(const TextLayout&) = delete;

  TextLayoutMetrics metrics() const;
  // Number of native characters. Takes no lock.
  size_t textLength() const;
  // The resolved paragraph direction. Takes no lock.
  bool rightToLeft() const;
  // Characters no available font could draw.
  int32_t unresolvedGlyphs() const;

  // Draws the layout with its top-left corner at (x, y) in the canvas's user space, in the ARGB
  // colour, over an optional glow (null, a zero colour or a zero radius: none). canvas: its state
  // is restored afterwards; null, or a position that is not finite, draws nothing.
  void paint(cairo_t* canvas, float x, float y, uint32_t color, const TextGlow* glow) const;

  // One rectangle per visual piece of the selected graphemes, each the full height of its line;
  // in line order, left to right. Ends are clamped to the length and may come in either order.
  std::vector<Rect> selectionRects(size_t start, size_t end) const;

  // Where the caret of the position is drawn, on the line nearest to y.
  float caretX(TextPosition position, float y) const;
  float caretX(size_t index, float y) const { return caretX(TextPosition{index, true}, y); }

  // The caret stop nearest to the point, on the line nearest to y.
  TextPosition hitTestPosition(float x, float y) const;
  TextPosition hitTest(float x, float y) const { return hitTestPosition(x, y); }

  // Grapheme cluster boundaries around min(index, length): 0 and the length at the ends.
  size_t previousGraphemeBoundary(size_t index) const;
  size_t nextGraphemeBoundary(size_t index) const;
  // The word (or the run of spaces or punctuation) around index: [start, end).
  std::pair<size_t, size_t> wordBoundary(size_t index) const;

  // The next caret place to the right or left on screen, whatever the characters' direction.
  TextPosition visualMovePosition(TextPosition position, bool right) const;
  // One grapheme forward or back in the text; right is forward in left-to-right paragraphs.
  TextPosition logicalMovePosition(TextPosition position, bool right) const;

  // The layout's tables (index maps, boundaries, caret stops), for the engine's own tests and
  // tools. Read without the lock: everything it exposes is fixed once the layout is made.
  const Impl& internals() const { return *impl_; }

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace tl::skia
