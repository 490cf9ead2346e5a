/*
 * Paints a laid-out paragraph and answers caret, hit-test, selection, word and cursor-movement
 * queries about it. Callers pass native indices; these are turned into UTF-16 offsets or grapheme
 * numbers to look up boxes and caret stops, and results are turned back. Caret positions go
 * through resolve first, so an index inside a grapheme is not compared with the stops. Boxes are
 * stored without offsetX while caret stops already include it, so the two need different x values.
 * Code that reads boxes, stops or cached words holds the Impl mutex, and painting takes the Pango
 * mutex after it.
 */
#include "render/text_layout.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "render/canvas_paragraph_painter.h"
#include "render/font_manager.h"
#include "render/icu_text_breaks.h"
#include "render/text_layout_impl.h"

namespace tl::skia {

TextLayout::Impl::~Impl() {
  if (glowMask.mask != nullptr) cairo_surface_destroy(glowMask.mask);
  if (paragraph != nullptr) {
    // Releasing the paragraph may release fonts, which the font map's caches also see.
    std::lock_guard pango(fonts->pangoMutex());
    // The guard lives until the end of this block, so the unref itself runs under the Pango mutex.
    g_object_unref(paragraph);
  }
}

namespace {

using Impl = TextLayout::Impl;

// A caret position on a grapheme boundary. Downstream ties it to the grapheme that follows,
// upstream to the one before; the two can lie at different x where text direction changes.
struct Resolved {
  size_t boundary = 0;
  bool downstream = true;
};

// Moves an index inside a grapheme to the boundary the flag points at, and fixes the flag at
// both ends of the text.
Resolved resolve(const Impl& impl, size_t index, bool downstream) {
  const size_t i = std::min(index, impl.length);
  const auto& bounds = impl.graphemes;
  size_t boundary = i;
  // With boundaries 0, 1 and 3, index 2 becomes 3 downstream and 1 upstream. An index already on a
  // boundary is kept.
  if (!std::binary_search(bounds.begin(), bounds.end(), i)) {
    if (downstream) {
      const auto above = std::upper_bound(bounds.begin(), bounds.end(), i);
      boundary = above == bounds.end() ? impl.length : *above;
    } else {
      const auto below = std::lower_bound(bounds.begin(), bounds.end(), i);
      boundary = below == bounds.begin() ? 0 : *(below - 1);
    }
  }
  bool flag = downstream;
  // Nothing precedes the start and nothing follows the end, so only one flag makes sense at each.
  // In empty text both ends are 0 and downstream wins.
  if (boundary == 0) {
    flag = true;
  } else if (boundary == impl.length) {
    flag = false;
  }
  return {boundary, flag};
}

// The box of the grapheme that holds UTF-16 offset u; null when none was placed.
const GraphemeBox* boxAtUtf16(const Impl& impl, size_t u) {
  const auto& bounds = impl.utf16Graphemes;
  // The last boundary at or below u starts the grapheme: with boundaries 0, 1 and 3, offset 2
  // gives grapheme 1. The closing boundary starts no grapheme, which the size check below catches.
  const auto above = std::upper_bound(bounds.begin(), bounds.end(), u);
  if (above == bounds.begin()) return nullptr;
  const auto number = static_cast<size_t>(above - bounds.begin()) - 1;
  if (number >= impl.graphemeBoxes.size() || !impl.graphemeBoxes[number].known) return nullptr;
  return &impl.graphemeBoxes[number];
}

// Edges in reading order: a right-to-left grapheme begins at its right side.
float leadingEdge(const GraphemeBox& box) { return box.rightToLeft ? box.right : box.left; }
float trailingEdge(const GraphemeBox& box) { return box.rightToLeft ? box.left : box.right; }

// The caret x of a resolved position, taken from boxes instead of caret stops. Downstream uses the
// leading edge of the following grapheme, upstream the trailing edge of the previous one, and each
// falls back to the other when its box is missing. If a left-to-right box 0..10 is followed in the
// text by a right-to-left box 20..30, the boundary between them is at 10 upstream and at 30
// downstream.
float edgeX(const Impl& impl, Resolved position) {
  const size_t u = impl.utf16Offsets[position.boundary];
  const size_t utf16Length = impl.text.size();
  const GraphemeBox* at = u < utf16Length ? boxAtUtf16(impl, u) : nullptr;
  if (position.downstream && at != nullptr) return impl.offsetX + leadingEdge(*at);
  if (u > 0 && utf16Length > 0) {
    if (const GraphemeBox* before = boxAtUtf16(impl, u - 1)) {
      return impl.offsetX + trailingEdge(*before);
    }
  }
  if (at != nullptr) return impl.offsetX + leadingEdge(*at);
  return impl.offsetX;
}

// Native index of a UTF-16 offset: the character starting there, else (downstream) the next
// one, else the one before.
size_t nativeIndexOfUtf16(const Impl& impl, size_t u, bool downstream) {
  const auto& offsets = impl.utf16Offsets;
  const auto found = std::lower_bound(offsets.begin(), offsets.end(), u);
  size_t native = 0;
  // An offset can fall inside a character that takes two UTF-16 units. With offsets 0, 2, 3,
  // offset 1 matches no entry and becomes index 1 downstream or 0 upstream.
  if (found != offsets.end() && *found == u) {
    native = static_cast<size_t>(found - offsets.begin());
  } else if (downstream) {
    native = static_cast<size_t>(std::upper_bound(offsets.begin(), offsets.end(), u) -
                                 offsets.begin());
  } else {
    native = found == offsets.begin() ? 0 : static_cast<size_t>(found - offsets.begin()) - 1;
  }
  // The upper bound can be the end of the table, one past the last valid index.
  return std::min(native, impl.length);
}

// A hit in UTF-16 units, before it is mapped to a native index and resolved.
struct GlyphPosition {
  size_t utf16 = 0;
  bool downstream = true;
};

// The text position at a point, as a paragraph reports it: the grapheme under x on the line
// under y, its start when x is on its leading half and its end (upstream) otherwise.
GlyphPosition glyphPositionAt(const Impl& impl, float x, float y) {
  if (impl.lines.empty()) return {};
  // A point above the first line counts as on the first, and one below the last line as on the
  // last.
  size_t lineNumber = impl.lines.size() - 1;
  for (size_t k = 0; k < impl.lines.size(); ++k) {
    if (y < impl.lines[k].bottom) {
      lineNumber = k;
      break;
    }
  }
  const std::vector<uint32_t>& onLine = impl.lines[lineNumber].graphemesByX;
  if (onLine.empty()) return {};
  uint32_t number = onLine.front();
  bool leftHalf = true;
  const GraphemeBox& last = impl.graphemeBoxes[onLine.back()];
  if (x < impl.graphemeBoxes[onLine.front()].left) {
    leftHalf = true;
  } else if (x >= last.right) {
    number = onLine.back();
    leftHalf = false;
  } else {
    // x is at or past the first box's left edge here, so the upper bound is never the beginning
    // and stepping back is valid. A point in a gap between boxes goes to the box on its left, as
    // its right half.
    const auto after = std::upper_bound(onLine.begin(), onLine.end(), x, [&](float value, uint32_t g) {
      return value < impl.graphemeBoxes[g].left;
    });
    number = *(after - 1);
    const GraphemeBox& box = impl.graphemeBoxes[number];
    leftHalf = x < (box.left + box.right) / 2;
  }
  const GraphemeBox& box = impl.graphemeBoxes[number];
  const size_t start = impl.utf16Graphemes[number];
  const size_t end = impl.utf16Graphemes[number + 1];
  // In a right-to-left grapheme the left half is its logical end: for a box 10..20, x = 12 gives
  // the end offset, upstream. The end is read from the next boundary, so the boundaries need one
  // entry more than the boxes.
  const bool atStart = box.rightToLeft ? !leftHalf : leftHalf;
  return atStart ? GlyphPosition{start, true} : GlyphPosition{end, false};
}

}  // namespace

// The Impl must not be null, since the methods use it unchecked.
TextLayout::TextLayout(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}

TextLayout::~TextLayout() = default;

TextLayoutMetrics TextLayout::metrics() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->metrics;
}

// Read without the mutex, so the length has to stay fixed once the layout is shared between
// threads. The same holds for the direction below.
size_t TextLayout::textLength() const { return impl_->length; }

bool TextLayout::rightToLeft() const { return impl_->direction == 0; }

int32_t TextLayout::unresolvedGlyphs() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->unknownGlyphs;
}

// Draws nothing for a null canvas or a position that is not finite. The layout mutex is taken
// before the Pango mutex; other code that needs both must keep this order or risk a deadlock.
void TextLayout::paint(cairo_t* canvas, float x, float y, uint32_t color,
                       const TextGlow* glow) const {
  if (canvas == nullptr || !std::isfinite(x) || !std::isfinite(y)) return;
  std::lock_guard lock(impl_->mutex);
  std::lock_guard pango(impl_->fonts->pangoMutex());
  cairo_save(canvas);
  if (impl_->clip) {
    // Clamped to the current clip first: Cairo's fixed-point coordinates cannot hold a huge
    // width, and the intersection is the same.
    double clipX1 = 0, clipY1 = 0, clipX2 = 0, clipY2 = 0;
    cairo_clip_extents(canvas, &clipX1, &clipY1, &clipX2, &clipY2);
    // The one unit margin keeps a clamped edge outside the visible area. With x = 10, a width of
    // 1e9 and a current clip of 0..800, the rectangle runs from 10 to 801.
    const double left = std::max<double>(x, clipX1 - 1);
    const double right = std::min<double>(static_cast<double>(x) + impl_->clipWidth, clipX2 + 1);
    const double top = std::max<double>(y, clipY1 - 1);
    const double bottom =
        std::min<double>(static_cast<double>(y) + impl_->metrics.height, clipY2 + 1);
    // Nothing would be visible. The early return still has to restore, or the caller's saved
    // states would be out of balance.
    if (!(left < right) || !(top < bottom)) {
      cairo_restore(canvas);
      return;
    }
    const cairo_antialias_t antialias = cairo_get_antialias(canvas);
    // Cairo applies the antialias mode when the clip is set, so it is switched off for a hard edge
    // and put back before the text is drawn.
    cairo_set_antialias(canvas, CAIRO_ANTIALIAS_NONE);
    // The current path is not part of what cairo_save keeps, so segments left by the caller would
    // otherwise join the clip.
    cairo_new_path(canvas);
    cairo_rectangle(canvas, left, top, right - left, bottom - top);
    cairo_clip(canvas);
    cairo_set_antialias(canvas, antialias);
  }
  std::optional<TextGlow> usedGlow;
  // A glow without colour or blur is dropped here, so the painter is given only glows that have
  // both.
  if (glow != nullptr && glow->color != 0 && glow->radius > 0) usedGlow = *glow;
  CanvasParagraphPainter painter(canvas, color, usedGlow);
  painter.paint(*impl_, static_cast<double>(x) + impl_->offsetX, y);
  cairo_restore(canvas);
}

// Returns rectangles relative to the layout origin, line by line and left to right within a line.
// The ends may come in either order, and a grapheme the range covers only in part is selected
// whole. An empty range gives no rectangles.
std::vector<Rect> TextLayout::selectionRects(size_t start, size_t end) const {
  std::lock_guard lock(impl_->mutex);
  const Impl& impl = *impl_;
  const size_t a = std::min(start, impl.length);
  const size_t b = std::min(end, impl.length);
  std::vector<Rect> rects;
  if (a == b) return rects;
  const size_t from = impl.utf16Offsets[std::min(a, b)];
  const size_t to = impl.utf16Offsets[std::max(a, b)];
  // Every grapheme the range touches, as x intervals per line.
  std::map<uint32_t, std::vector<std::pair<float, float>>> perLine;
  const auto& bounds = impl.utf16Graphemes;
  auto g = static_cast<size_t>(std::upper_bound(bounds.begin(), bounds.end(), from) - bounds.begin());
  // Steps back to the grapheme that contains the start of the range.
  g = g == 0 ? 0 : g - 1;
  for (; g < impl.graphemeBoxes.size() && bounds[g] < to; ++g) {
    const GraphemeBox& box = impl.graphemeBoxes[g];
    if (!box.known || bounds[g + 1] <= from || box.right - box.left < 0.01f) continue;
    perLine[box.line].emplace_back(box.left, box.right);
  }
  for (auto& [lineNumber, intervals] : perLine) {
    // Text order differs from x order in mixed-direction text, so the intervals are sorted before
    // neighbours are joined. Intervals 0..10, 10..18 and 30..40 give two rectangles, 0..18 and
    // 30..40; the small tolerance absorbs rounding between adjacent boxes.
    std::sort(intervals.begin(), intervals.end());
    const LayoutLine& line = impl.lines[lineNumber];
    Rect current{intervals.front().first, line.top, intervals.front().second, line.bottom};
    for (size_t i = 1; i < intervals.size(); ++i) {
      if (intervals[i].first <= current.right + 0.01f) {
        current.right = std::max(current.right, intervals[i].second);
      } else {
        rects.push_back(current);
        current.left = intervals[i].first;
        current.right = intervals[i].second;
      }
    }
    rects.push_back(current);
  }
  for (Rect& rect : rects) {
    rect.left += impl.offsetX;
    rect.right += impl.offsetX;
  }
  return rects;
}

float TextLayout::caretX(TextPosition position, float y) const {
  std::lock_guard lock(impl_->mutex);
  const Impl& impl = *impl_;
  const Resolved resolved = resolve(impl, position.index, position.downstream);
  const LayoutCaretStop* best = nullptr;
  // Several stops can share an index and flag, so the one whose top is nearest to y is taken.
  // Without a match the x comes from the grapheme boxes.
  for (const LayoutCaretStop& stop : impl.caretStops) {
    if (stop.index != resolved.boundary || stop.downstream != resolved.downstream) continue;
    if (best == nullptr || std::fabs(stop.top - y) < std::fabs(best->top - y)) best = &stop;
  }
  return best != nullptr ? best->x : edgeX(impl, resolved);
}

TextPosition TextLayout::hitTestPosition(float x, float y) const {
  std::lock_guard lock(impl_->mutex);
  const Impl& impl = *impl_;
  // Boxes need x without offsetX; the comparison with the stops further down uses x as given.
  const GlyphPosition glyph = glyphPositionAt(impl, x - impl.offsetX, y);
  const size_t u = std::min(glyph.utf16, impl.text.size());
  const size_t native = nativeIndexOfUtf16(impl, u, glyph.downstream);
  const Resolved resolved = resolve(impl, native, glyph.downstream);
  if (impl.caretStops.empty()) return {resolved.boundary, resolved.downstream};

  // The nearest line is the one whose box is nearest to y. Measuring to the stops' tops alone
  // would send a point in the lower half of a line to the next line; on one line both agree.
  // Stops come line by line, so the last answer is usually the next one.
  float knownTop = std::numeric_limits<float>::quiet_NaN();
  float knownDistance = 0;
  auto lineDistance = [&](const LayoutCaretStop& stop) {
    if (stop.top == knownTop) return knownDistance;
    const auto& lines = impl.lines;
    // The half unit of slack finds the line even if its top and the stop's top differ by rounding.
    auto line = std::lower_bound(lines.begin(), lines.end(), stop.top - 0.5f,
                                 [](const LayoutLine& l, float top) { return l.top < top; });
    const float bottom = line != lines.end() ? line->bottom : stop.top;
    knownTop = stop.top;
    knownDistance = y < stop.top ? stop.top - y : (y > bottom ? y - bottom : 0.0f);
    return knownDistance;
  };
  float nearestLine = std::numeric_limits<float>::infinity();
  for (const LayoutCaretStop& stop : impl.caretStops) {
    nearestLine = std::min(nearestLine, lineDistance(stop));
  }
  const LayoutCaretStop* chosen = nullptr;
  float chosenDistance = 0;
  for (const LayoutCaretStop& stop : impl.caretStops) {
    // The stop that set the minimum passes this test, so chosen is never null after the loop.
    if (lineDistance(stop) > nearestLine + 0.5f) continue;
    const float distance = std::fabs(x - stop.x);
    const bool isResolved =
        stop.index == resolved.boundary && stop.downstream == resolved.downstream;
    if (chosen == nullptr || distance < chosenDistance - 0.01f) {
      chosen = &stop;
      // Stops at practically the same x can stand for different text positions. The one that
      // agrees with the grapheme under the point wins the tie.
      chosenDistance = distance;
    } else if (std::fabs(distance - chosenDistance) <= 0.01f && isResolved &&
               !(chosen->index == resolved.boundary &&
                 chosen->downstream == resolved.downstream)) {
      chosen = &stop;
      chosenDistance = distance;
    }
  }
  return {chosen->index, chosen->downstream};
}

// Strictly before the index: with boundaries 0, 1 and 3, index 2 gives 1 and index 1 gives 0. At
// the start it stays at 0.
size_t TextLayout::previousGraphemeBoundary(size_t index) const {
  std::lock_guard lock(impl_->mutex);
  const auto& bounds = impl_->graphemes;
  const size_t i = std::min(index, impl_->length);
  const auto below = std::lower_bound(bounds.begin(), bounds.end(), i);
  return below == bounds.begin() ? 0 : *(below - 1);
}

// Strictly after the index, and the text length once there is no further boundary.
size_t TextLayout::nextGraphemeBoundary(size_t index) const {
  std::lock_guard lock(impl_->mutex);
  const auto& bounds = impl_->graphemes;
  const size_t i = std::min(index, impl_->length);
  const auto above = std::upper_bound(bounds.begin(), bounds.end(), i);
  return above == bounds.end() ? impl_->length : *above;
}

std::pair<size_t, size_t> TextLayout::wordBoundary(size_t index) const {
  std::lock_guard lock(impl_->mutex);
  const Impl& impl = *impl_;
  if (impl.length == 0) return {0, 0};
  // The word boundaries are computed on first use and kept; the mutex held here also guards this
  // write from a const method.
  if (!impl.wordsReady) {
    impl.words = detail::icuWordBoundaries(impl.text);
    impl.wordsReady = true;
  }
  const size_t u = impl.utf16Offsets[std::min(index, impl.length)];
  size_t wordStart = 0;
  size_t wordEnd = 0;
  // Finds the last boundary at or before u and the first one after it, which needs ascending
  // order. With boundaries 0, 5, 6, 11, offset 5 gives 5..6 and offset 11 gives the empty range
  // 11..11.
  for (size_t boundary : impl.words) {
    if (boundary <= u) {
      wordStart = boundary;
      wordEnd = boundary;
    } else {
      wordEnd = boundary;
      break;
    }
  }
  const size_t utf16Length = impl.text.size();
  const size_t start = nativeIndexOfUtf16(impl, std::min(wordStart, utf16Length), false);
  const auto& offsets = impl.utf16Offsets;
  // The end rounds up to a whole character where the start rounds down, so the range never cuts
  // into one.
  const size_t end = std::min(
      static_cast<size_t>(std::lower_bound(offsets.begin(), offsets.end(),
                                           std::min(wordEnd, utf16Length)) - offsets.begin()),
      impl.length);
  return {start, end};
}

// Moves the caret by what is seen on screen, walking the stops in stored order. If nothing lies
// further in that direction, the resolved position comes back.
TextPosition TextLayout::visualMovePosition(TextPosition position, bool right) const {
  std::lock_guard lock(impl_->mutex);
  const Impl& impl = *impl_;
  const Resolved resolved = resolve(impl, position.index, position.downstream);
  const auto& stops = impl.caretStops;
  if (stops.empty()) return {resolved.boundary, resolved.downstream};
  const float edge = edgeX(impl, resolved);
  size_t current = stops.size();
  for (size_t i = 0; i < stops.size(); ++i) {
    if (stops[i].index != resolved.boundary || stops[i].downstream != resolved.downstream) continue;
    // Among several stops for the same position, the one nearest to the x computed from the boxes
    // is the starting point.
    if (current == stops.size() || std::fabs(stops[i].x - edge) < std::fabs(stops[current].x - edge)) {
      current = i;
    }
  }
  // No stop matches the position exactly, so the walk starts from the one nearest in x.
  if (current == stops.size()) {
    current = 0;
    for (size_t i = 1; i < stops.size(); ++i) {
      if (std::fabs(stops[i].x - edge) < std::fabs(stops[current].x - edge)) current = i;
    }
  }
  const float x = stops[current].x;
  if (right) {
    for (size_t i = current + 1; i < stops.size(); ++i) {
      // Stops at the same x are passed over so that the caret visibly moves: with stops at 0, 8, 8
      // and 15, going right from the first 8 lands on 15.
      if (stops[i].x > x + 0.01f) return {stops[i].index, stops[i].downstream};
    }
  } else {
    for (size_t i = current; i-- > 0;) {
      if (stops[i].x < x - 0.01f) return {stops[i].index, stops[i].downstream};
    }
  }
  return {resolved.boundary, resolved.downstream};
}

// Moves one grapheme in text order, whatever the direction of embedded runs; at either end the
// position stays put.
TextPosition TextLayout::logicalMovePosition(TextPosition position, bool right) const {
  std::lock_guard lock(impl_->mutex);
  const Impl& impl = *impl_;
  const Resolved resolved = resolve(impl, position.index, position.downstream);
  // Right goes forward in a left-to-right paragraph, and left goes forward in a right-to-left one.
  const bool forward = right == (impl.direction == 1);
  const auto& bounds = impl.graphemes;
  if (forward) {
    const auto above = std::upper_bound(bounds.begin(), bounds.end(), resolved.boundary);
    if (above == bounds.end()) return {resolved.boundary, resolved.downstream};
    // The flag ties the caret to the grapheme just crossed: upstream after a forward step,
    // downstream after a backward one.
    return {*above, false};
  }
  const auto below = std::lower_bound(bounds.begin(), bounds.end(), resolved.boundary);
  if (below == bounds.begin()) return {resolved.boundary, resolved.downstream};
  return {*(below - 1), true};
}

}  // namespace tl::skia
