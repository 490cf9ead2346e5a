// Painting of the controls that take input: edit, combo box, track bar, spin box and colour
// panel, and the HSL colours of the colour panel.
#include <cairo.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

#include "render/cairo_canvas.h"
#include "render/shared_fmx_renderer_impl.h"
#include "render/text_layout.h"
#include "render/text_layout_options.h"

namespace tl::skia {
namespace {

using ui::fmx::detail::bitmap_is_usable;
using ui::fmx::detail::Node;

// Colours here are 0xAARRGGBB. The edit and the combo box share the prompt colour, drawn when
// their own text is empty.
constexpr uint32_t kPromptColor = 0xFF7A7A7A;
constexpr uint32_t kCaretColor = 0xFFEBEBEB;
constexpr uint32_t kSelectionColor = 0xFF315FA4;

// A rectangle of the given size centred on a point.
Rect centredRect(double cx, double cy, double width, double height) {
  // The edges are worked out in double and narrowed to float last, so each edge is rounded once.
  return {static_cast<float>(cx - width / 2), static_cast<float>(cy - height / 2),
          static_cast<float>(cx + width / 2), static_cast<float>(cy + height / 2)};
}

// The caret shows during the first 600 ms of every second since its last change.
bool caretVisible(const Node& node, uint64_t nowMs) {
  // A caret_time of 0 means a steady caret. Otherwise 599 ms after the change still shows it, 600
  // to 999 hides it and 1000 shows it again.
  return node.focused && (node.caret_time == 0 || (nowMs - node.caret_time) % 1000 <= 599);
}

// When the caret next shows or hides; never for one that does not blink.
uint64_t caretChangeDue(const Node& node, uint64_t nowMs) {
  // drawEdit passes 0 as the time for an unfocused node; this return comes before that time is
  // used.
  if (!node.focused || node.caret_time == 0) return UINT64_MAX;
  const uint64_t phase = (nowMs - node.caret_time) % 1000;
  // At phase 250 the caret hides in 350 ms, at phase 700 it shows again in 300 ms. The result is
  // always at least 1 ms after nowMs.
  return nowMs + (phase <= 599 ? 600 - phase : 1000 - phase);
}

// Gradients through a pattern Cairo may refuse; the painting needs every one of them.
struct Gradient {
  // Cairo does not return null on failure but a pattern in an error state, which later calls
  // accept and fill() tests.
  Gradient(double x0, double y0, double x1, double y1)
      : pattern(cairo_pattern_create_linear(x0, y0, x1, y1)) {}
  ~Gradient() { cairo_pattern_destroy(pattern); }
  // The object owns its reference to the pattern; a copy would destroy it twice.
  Gradient(const Gradient&) = delete;
  Gradient& operator=(const Gradient&) = delete;

  void stop(double offset, uint32_t argb) {
    // Cairo takes each component as 0 to 1 and not multiplied by alpha, so 0x00FFFFFF is a fully
    // transparent white.
    cairo_pattern_add_color_stop_rgba(pattern, offset, ((argb >> 16) & 0xFF) / 255.0,
                                      ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                                      (argb >> 24) / 255.0);
  }
  void fill(cairo_t* canvas, const Rect& rect) {
    // PAD carries the end colours on past the gradient's line. The colour panel needs this: its
    // white and black gradients span half the square but fill all of it.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    // An error sticks to a pattern, so this one test covers its creation and every stop added
    // since, before anything is drawn.
    if (cairo_pattern_status(pattern) != CAIRO_STATUS_SUCCESS) {
      throw std::runtime_error("Skia could not create a native FMX color-panel gradient");
    }
    canvas::fillRect(canvas, rect, pattern);
  }

  cairo_pattern_t* pattern;
};

void strokeCircle(cairo_t* canvas, double cx, double cy, double radius, double width,
                  uint32_t argb) {
  canvas::SaveRestore saved(canvas);
  cairo_set_antialias(canvas, CAIRO_ANTIALIAS_DEFAULT);
  canvas::setSourceArgb(canvas, argb);
  cairo_set_line_width(canvas, width);
  // With a current point left from an earlier path, cairo_arc would first draw a line from it to
  // the circle.
  cairo_new_path(canvas);
  cairo_arc(canvas, cx, cy, radius, 0, 2 * M_PI);
  cairo_stroke(canvas);
}

// The value's decimal text, truncated toward zero to 32 bits; NaN reads as 0 and values
// beyond the 32-bit range as its ends, where a plain conversion would be undefined.
std::wstring spinText(double value) {
  if (std::isnan(value)) return L"0";
  const double truncated = std::trunc(value);
  // Both limits are exact as doubles, so the last cast sees only values strictly between them. 3e9
  // gives 2147483647, -2.7 gives -2, and the infinities give the ends.
  if (truncated <= static_cast<double>(INT32_MIN)) return std::to_wstring(INT32_MIN);
  if (truncated >= static_cast<double>(INT32_MAX)) return std::to_wstring(INT32_MAX);
  return std::to_wstring(static_cast<int32_t>(truncated));
}

}  // namespace

// Takes hue as a fraction of a full turn and the other two as 0 to 1, and gives an opaque colour.
// Each channel reads one shared curve at its own third of the turn.
uint32_t SharedFmxRenderer::Impl::hslColor(float hue, float saturation, float lightness) {
  // std::clamp hands NaN through unchanged, so NaN is turned into 0 first.
  const auto clamp01 = [](float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); };
  const float h = clamp01(hue);
  const float s = clamp01(saturation);
  const float l = clamp01(lightness);
  const auto toByte = [](float v) {
    // The clamp takes up float rounding just outside 0 to 1, so no channel can spill into the bits
    // of its neighbour.
    return static_cast<uint32_t>(std::lroundf(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  uint32_t red, green, blue;
  if (s == 0) {
    red = green = blue = static_cast<uint32_t>(std::lroundf(l * 255.0f));
  } else {
    constexpr float kThird = 1.0f / 3.0f;
    constexpr float kSixth = 1.0f / 6.0f;
    constexpr float kHalf = 0.5f;
    constexpr float kTwoThirds = 2.0f / 3.0f;
    // q is the highest value a channel can reach and p the lowest: saturation 1 and lightness 0.25
    // give q 0.5 and p 0.
    const float q = l < 0.5f ? l * (1 + s) : l + s - l * s;
    const float p = 2 * l - q;
    // Rises from p to q over the first sixth of the turn, holds q until one half, falls back to p
    // by two thirds and stays there. For hue 0, saturation 1, lightness 0.5, red reads at 1/3 and
    // gets 1, green at 0 gets 0, and blue at -1/3 wraps to 2/3 and gets 0: 0xFFFF0000.
    const auto channel = [&](float t) {
      if (t < 0) t += 1;
      if (t > 1) t -= 1;
      if (t < kSixth) return p + (q - p) * 6 * t;
      if (t < kHalf) return q;
      if (t < kTwoThirds) return p + (q - p) * (kTwoThirds - t) * 6;
      return p;
    };
    red = toByte(channel(h + kThird));
    green = toByte(channel(h));
    blue = toByte(channel(h - kThird));
  }
  return 0xFF000000u | red << 16 | green << 8 | blue;
}

// Order matters here: the frame, then the selection, the text over it and the caret on top.
// Besides painting, it records in drawingHoldsUntil when the caret next changes, so that the
// picture is not held past a blink.
void SharedFmxRenderer::Impl::drawEdit(cairo_t* canvas, const Node& node) {
  const float s = node.runtime_scale;
  const Rect r = toRect(node.rect);
  drawStylePatch(canvas, kEdit, r);
  const Rect area{r.left + 6 * s, r.top, r.right - 6 * s, r.bottom};
  canvas::SaveRestore saved(canvas);
  // Scrolled text may run far beyond both sides; the clip keeps it off the frame's borders.
  canvas::clipRect(canvas, area);
  // The runtime measures a password edit on black circles (U+25CF); the bullets painted here
  // are U+2022, as the form runtime's users know them.
  const std::wstring display =
      node.password ? std::wstring(node.text.size(), L'\u2022') : node.text;
  // The clock is read once, so the caret's visibility and its next change are judged at the same
  // moment.
  const uint64_t now = node.focused ? callbacks.clock() : 0;
  const bool caret = caretVisible(node, now);
  // Only lowered here, so an earlier change already recorded stands. A steady or absent caret
  // gives UINT64_MAX and leaves it as it was.
  drawingHoldsUntil = std::min(drawingHoldsUntil, caretChangeDue(node, now));
  // Empty text gets no layout, so the caret's height comes from the font size instead of the
  // layout's metrics.
  if (display.empty()) {
    drawText(canvas, node, node.text_prompt, kPromptColor, area, -1, false);
    if (caret) {
      const double width = std::max(s, 1.0f);
      const double height = std::min(s * node.font_size, area.height() - 5 * s);
      // A stroke is centred on its line; half a width inward puts the caret's left edge on the
      // area's edge.
      const double x = area.left + width / 2;
      const double y0 = (static_cast<double>(area.top) + area.bottom) / 2 - height / 2;
      canvas::strokeLine(canvas, static_cast<float>(x), static_cast<float>(y0),
                         static_cast<float>(x), static_cast<float>(y0 + height), kCaretColor,
                         static_cast<float>(width));
    }
    return;
  }
  TextLayoutOptions options;
  options.family = wideToUtf8(node.font_family);
  const float size = s * node.font_size;
  // The comparison is false for NaN as well, so a NaN size also becomes 1.
  options.fontSize = size >= 1 ? size : 1.0f;
  options.bold = node.bold;
  options.maxWidth = 0;
  options.wrap = false;
  options.align = 0;
  const auto layout = requireTextLayout(textEngine, display, options);
  const TextLayoutMetrics metrics = layout->metrics();
  // Scrolling ends when the text's end reaches the right edge, less one scaled pixel that leaves
  // room for the caret. Text 300 wide in an area of 200 at scale 1 scrolls at most 101; text that
  // fits does not scroll.
  const float maxScroll = std::max(metrics.width - std::max(area.width() - s, 1.0f), 0.0f);
  const float scroll = std::clamp(std::isnan(node.scroll_x) ? 0.0f : node.scroll_x, 0.0f,
                                  maxScroll);
  const float x0 = area.left - scroll;
  const size_t length = display.size();
  if (node.focused) {
    // The anchor may lie after the caret, and either may lie past the text. Anchor 5 and caret 2
    // in a text of 4 select 2 to 4.
    const size_t lo = std::min(std::min(node.anchor_index, node.caret_index), length);
    const size_t hi = std::min(std::max(node.anchor_index, node.caret_index), length);
    if (lo < hi) {
      for (const Rect& q : layout->selectionRects(lo, hi)) {
        // Only the horizontal edges come from the layout, moved by the scroll; the height is the
        // area's, so the band does not depend on the line's height.
        canvas::fillRect(canvas,
                         {q.left + x0, area.top + 2 * s, q.right + x0, area.bottom - 2 * s},
                         kSelectionColor);
      }
    }
  }
  // Text taller than the area starts at its top instead of above it.
  layout->paint(canvas, x0, area.top + std::max((area.height() - metrics.height) / 2, 0.0f),
                canvas::alphaScaled(node.font_color, node.opacity), nullptr);
  if (caret) {
    // The index is capped as for the selection. The result is in layout coordinates and needs x0
    // added.
    const float cx = layout->caretX(
        TextPosition{std::min(length, node.caret_index), node.caret_trailing}, 0);
    const float height = std::min(std::max(metrics.height, 1.0f),
                                  std::max(area.height() - 5 * s, 1.0f));
    const float y0 = area.top + (area.height() - height) / 2;
    canvas::strokeLine(canvas, x0 + cx, y0, x0 + cx, y0 + height, kCaretColor,
                       std::max(s, 1.0f));
  }
}

// The text's left edge depends on the icon, so the icon is settled first and leaves its width in
// `inset`.
void SharedFmxRenderer::Impl::drawComboBox(cairo_t* canvas, const Node& node) {
  const float s = node.runtime_scale;
  const Rect r = toRect(node.rect);
  const bool active = node.armed || node.hovered || node.focused;
  drawStylePatch(canvas, active ? kComboHot : kComboNormal, r);
  float inset = 7 * s;
  const int32_t index = node.item_index;
  // Pictures are matched to items by index, so they are used only when both lists have the same
  // length; an index of -1 or past the end draws no icon.
  if (index >= 0 && static_cast<size_t>(index) < node.item_images.size() &&
      node.item_images.size() == node.items.size()) {
    const Bitmap* icon = node.item_images[static_cast<size_t>(index)];
    if (icon != nullptr && bitmap_is_usable(*icon)) {
      const auto iw = static_cast<float>(icon->width);
      const auto ih = static_cast<float>(icon->height);
      // Fits the icon into 18 by 14 scaled pixels and keeps its proportions, enlarging small ones
      // too. A 36 by 36 icon at scale 1 becomes 14 by 14.
      const float k = std::min(18 * s / iw, 14 * s / ih);
      const float dw = std::max(k * iw, 1.0f);
      const float dh = std::max(k * ih, 1.0f);
      const Rect iconRect{r.left + 7 * s, r.top + (r.height() - dh) / 2, r.left + 7 * s + dw,
                          r.top + (r.height() + dh) / 2};
      drawBitmap(canvas, *icon, iconRect, 1);
      // Leaves 7 scaled pixels after the icon as well: with an icon 14 wide at scale 1 the text
      // starts at 28.
      inset = 7 * s + (iconRect.right - r.left);
    }
  }
  // Centred text gets a left margin no smaller than the 22 kept for the glyph on the right, so it
  // is centred on the whole control unless the icon pushes it further.
  const float left =
      node.horz_align == ui::fmx::detail::kTextAlignCenter ? std::max(22 * s, inset) : inset;
  const Rect textRect{r.left + left, r.top, r.right - 22 * s, r.bottom};
  if (!node.text.empty()) {
    drawText(canvas, node, node.text, node.font_color, textRect, -1, false);
  } else if (!node.text_prompt.empty()) {
    drawText(canvas, node, node.text_prompt, kPromptColor, textRect, -1, false);
  }
  drawStylePiece(canvas, active ? kComboGlyphHot : kComboGlyphNormal,
                 centredRect(r.right - 11 * s, (r.top + r.bottom) / 2.0, 15 * s, 20 * s));
}

void SharedFmxRenderer::Impl::drawTrackBar(cairo_t* canvas, const Node& node) {
  const float s = node.runtime_scale;
  const Rect r = toRect(node.rect);
  const double range = node.max - node.min;
  // An empty or reversed range counts as 0 and is never divided by. From 0 to 200, a value of 50
  // gives 0.25.
  const auto f = static_cast<float>(
      range > 0 ? std::clamp((node.value - node.min) / range, 0.0, 1.0) : 0.0);
  // The lower bounds keep the track and thumb from shrinking further at scales below 1.
  const float thickness = std::max(8 * s, 8.0f);
  const float thumb = std::max(12 * s, 12.0f);
  float cx, cy;
  if (node.vertical) {
    cx = (r.left + r.right) / 2;
    drawStylePatch(canvas, kTrackV, {cx - thickness / 2, r.top, cx + thickness / 2, r.bottom});
    // A vertical bar fills from the bottom up: fraction 0 puts the thumb at the bottom edge, 1 at
    // the top.
    const float y = r.bottom - f * r.height();
    if (r.bottom > y) {
      drawStylePatch(canvas, kTrackVFill, {cx - thickness / 2, y, cx + thickness / 2, r.bottom});
    }
    cy = y;
  } else {
    cy = (r.top + r.bottom) / 2;
    drawStylePatch(canvas, kTrackH, {r.left, cy - thickness / 2, r.right, cy + thickness / 2});
    const float x = r.left + f * r.width();
    if (x > r.left) {
      drawStylePatch(canvas, kTrackHFill, {r.left, cy - thickness / 2, x, cy + thickness / 2});
    }
    cx = x;
  }
  // The thumb is centred on the value's point, so at either end half of it reaches past the
  // control's rectangle.
  drawStylePiece(canvas, node.armed || node.hovered ? kThumbHot : kThumbNormal,
                 centredRect(cx, cy, thumb, thumb));
}

void SharedFmxRenderer::Impl::drawSpinBox(cairo_t* canvas, const Node& node) {
  const float s = node.runtime_scale;
  const Rect r = toRect(node.rect);
  drawStylePatch(canvas, kEdit, r);
  // Each button takes at most 35% of the width, so a narrow control keeps some room for its
  // number: 40 wide at scale 1 gives buttons of 14, not 20.
  const float bw = std::min(std::max(0.35f * r.width(), 0.0f), 20 * s);
  const Rect leftButton{r.left + 2 * s, r.top + 2 * s, r.left + 2 * s + bw, r.bottom - 2 * s};
  const Rect rightButton{r.right - 2 * s - bw, r.top + 2 * s, r.right - 2 * s, r.bottom - 2 * s};
  drawStylePatch(canvas, kSpinLeftButton, leftButton);
  drawStylePatch(canvas, kSpinRightButton, rightButton);
  const auto arrow = [&](const Rect& button, const Piece& glyph) {
    const float ax = std::max(button.width() - 4 * s, 1.0f);
    const float ay = std::max(button.height() - 4 * s, 1.0f);
    // The glyph keeps its 15 to 18 proportions at the largest size that fits. A 20 by 26 button at
    // scale 1 leaves 16 by 22, so the glyph is 16 by 19.2.
    const float k = std::min(ax / 15, ay / 18);
    drawStylePiece(canvas, glyph,
                   centredRect((static_cast<double>(button.left) + button.right) / 2,
                               (static_cast<double>(button.top) + button.bottom) / 2, 15 * k,
                               18 * k));
  };
  arrow(leftButton, kSpinLeftGlyph);
  arrow(rightButton, kSpinRightGlyph);
  drawText(canvas, node, spinText(node.value), node.font_color,
           {leftButton.right + 4 * s, r.top, rightButton.left - 4 * s, r.bottom}, -1, true);
}

// Saturation runs across the square and lightness up it; the strip at the right holds the hue from
// top to bottom.
void SharedFmxRenderer::Impl::drawColorPanel(cairo_t* canvas, const Node& node) {
  const float s = node.runtime_scale;
  const Rect r = toRect(node.rect);
  const float w = r.width();
  const float h = r.height();
  // The strip never grows wider than the control, so a very narrow panel is all strip and its
  // square is skipped below.
  const float stripWidth = std::min(std::max(15 * s, 12.0f), w);
  const float hx = std::max(r.right - stripWidth, r.left);
  const auto clamp01 = [](float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); };

  const float x0 = r.left + 5 * s;
  const float x1 = std::max(hx - 3 * s, r.left);
  const float y0 = r.top + 5 * s;
  const float y1 = r.bottom - 3 * s;
  const float ym = (y0 + y1) / 2;
  if (x1 - x0 > 0 && y1 - y0 > 0) {
    const Rect square{x0, y0, x1, y1};
    // Three fills make up the square: grey to the pure hue across, white fading out down to the
    // middle, then black growing in from there. The middle row shows the first fill alone, which
    // is lightness 0.5.
    Gradient colour(x0, 0, x1, 0);
    colour.stop(0, 0xFF808080);
    colour.stop(1, hslColor(node.hue, 1, 0.5f));
    colour.fill(canvas, square);
    Gradient white(0, y0, 0, ym);
    white.stop(0, 0xFFFFFFFF);
    white.stop(1, 0x00FFFFFF);
    white.fill(canvas, square);
    Gradient black(0, ym, 0, y1);
    black.stop(0, 0x00000000);
    black.stop(1, 0xFF000000);
    black.fill(canvas, square);
    canvas::strokeRect(canvas, square, 0xFF484848, 1);
    const double mx = x0 + clamp01(node.saturation) * (x1 - x0);
    // Lightness 1 is at the top: saturation 0.5 with lightness 0.75 puts the marker halfway across
    // and a quarter of the way down.
    const double my = y0 + (1 - clamp01(node.lightness)) * (y1 - y0);
    const double radius = std::max(4 * s, 4.0f);
    strokeCircle(canvas, mx, my, radius, 2 * s, 0xFF000000);
    // The white ring's centre line lies one scaled pixel further in, so it covers the inner half
    // of the black one and the marker shows on light and dark colours alike.
    strokeCircle(canvas, mx, my, std::max<double>(radius - s, 1), 2 * s, 0xFFFFFFFF);
  }

  const float bw = std::min(std::max(8 * s, 8.0f), r.right - hx);
  const float c = (r.right + hx) / 2;
  drawStylePatch(canvas, kTrackV, {c - bw / 2, r.top, c + bw / 2, r.bottom});
  // Bounding the insets by a share of the bar keeps them from using up a small one.
  const float ex = std::min(s, 0.25f * bw);
  const float ey = std::min(2 * s, 0.05f * h);
  const Rect inner{c - bw / 2 + ex, r.top + ey, c + bw / 2 - ex, r.bottom - ey};
  if (inner.right > inner.left && inner.bottom > inner.top) {
    static constexpr float kHuePositions[7] = {0, 1.0f / 6, 1.0f / 3, 0.5f,
                                               2.0f / 3, 5.0f / 6, 1};
    Gradient hues(0, inner.top, 0, inner.bottom);
    // Between neighbouring sixths of the turn each channel of hslColor changes linearly, so seven
    // stops suffice. The first and last are the same red.
    for (int k = 0; k <= 6; ++k) {
      hues.stop(kHuePositions[k], hslColor(static_cast<float>(k) / 6, 0.9f, 0.5f));
    }
    hues.fill(canvas, inner);
  }
  const float thumb = std::max(12 * s, 12.0f);
  drawStylePiece(canvas, node.armed || node.hovered ? kThumbHot : kThumbNormal,
                 centredRect(c, r.top + clamp01(node.hue) * h, thumb, thumb));
}

}  // namespace tl::skia
