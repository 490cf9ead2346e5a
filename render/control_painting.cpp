// Painting of text and of the simple controls: rectangles, callouts, labels, image buttons,
// standard and playlist glyph buttons, check boxes and radio buttons, tab controls, group
// boxes and progress bars.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "form/main_form_names.h"
#include "render/cairo_canvas.h"
#include "render/shared_fmx_renderer_impl.h"
#include "render/text_glow.h"
#include "render/text_layout.h"
#include "render/text_layout_options.h"

namespace tl::skia {
namespace {

namespace main_form = ui::fmx::main_form;

using ui::fmx::detail::bitmap_is_usable;
using ui::fmx::detail::Node;
using ui::fmx::detail::NodeKind;

// Text alignment of the layout for a node's horizontal alignment: leading, centre, trailing.
int32_t layoutAlign(int32_t horzAlign) {
  // Any value other than centre or trailing falls back to leading.
  switch (horzAlign) {
    case ui::fmx::detail::kTextAlignCenter:
      return 2;
    case ui::fmx::detail::kTextAlignTrailing:
      return 1;
    default:
      return 0;
  }
}

// Written so that a NaN scaled size also falls to the floor of 1.
float fontPixels(const Node& node) {
  const float size = node.runtime_scale * node.font_size;
  return size >= 1 ? size : 1.0f;
}

bool isPlaylistGlyphButton(const std::string& name) {
  return std::find(std::begin(main_form::kListPanelGlyphButtons), std::end(main_form::kListPanelGlyphButtons),
                   name) != std::end(main_form::kListPanelGlyphButtons);
}

// Playlist glyphs in units of the node's scale around the button's centre.
struct GlyphLine {
  // Offsets from the button's centre, with y growing downwards; they are multiplied by the node's
  // scale when drawn.
  float x0, y0, x1, y1;
};
struct GlyphTriangle {
  float x0, y0, x1, y1, x2, y2;
};
struct PlaylistGlyph {
  // A view does not own its characters, so the named constant must live as long as the static
  // table that refers to it.
  std::string_view name;
  std::vector<GlyphLine> lines;
  std::vector<GlyphTriangle> triangles;
  bool frame = false;  // the disk's outline, (-6, -6.5) to (6, 6.5)
};

// Built on the first call and shared from then on. Entries are found by name, so their order does
// not affect the drawing.
const std::vector<PlaylistGlyph>& playlistGlyphs() {
  static const std::vector<PlaylistGlyph> glyphs = {
      {main_form::kPlaylistAdd, {{-5.5f, 0, 5.5f, 0}, {0, -5.5f, 0, 5.5f}}, {}},
      {main_form::kPlaylistClear, {{-5, -5, 5, 5}, {5, -5, -5, 5}}, {}},
      {main_form::kPlaylistRemove,
       {{-6, -4.5f, 6, -4.5f},
        {-2.5f, -6.5f, 2.5f, -6.5f},
        {-4.5f, -2.5f, -3.5f, 6},
        {4.5f, -2.5f, 3.5f, 6},
        {-3.5f, 6, 3.5f, 6},
        {-1.5f, -1.5f, -1.5f, 3.5f},
        {1.5f, -1.5f, 1.5f, 3.5f}},
       {}},
      {main_form::kPlaylistSave,
       {{-3.5f, -4, 2.5f, -4}, {-3.5f, 2, 3.5f, 2}, {-3.5f, 2, -3.5f, 6}, {3.5f, 2, 3.5f, 6}},
       {},
       true},
      {main_form::kPlaylistPrev, {}, {{-1, -6, -6, 0, -1, 6}, {5, -6, 0, 0, 5, 6}}},
      {main_form::kPlaylistPlay, {}, {{-4, -7, 6, 0, -4, 7}}},
      {main_form::kPlaylistNext, {}, {{-5, -6, 0, 0, -5, 6}, {1, -6, 6, 0, 1, 6}}},
  };
  return glyphs;
}

// Draws the whole glyph once in one colour. Lines and frame go into a single path and a single
// stroke, so a translucent colour would not darken where they cross; each triangle is filled and
// stroked separately.
void strokeGlyphPass(cairo_t* canvas, const PlaylistGlyph& glyph, double cx, double cy,
                     double s, uint32_t color, double width) {
  canvas::SaveRestore saved(canvas);
  cairo_set_antialias(canvas, CAIRO_ANTIALIAS_DEFAULT);
  canvas::setSourceArgb(canvas, color);
  cairo_set_line_width(canvas, width);
  cairo_set_line_cap(canvas, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(canvas, CAIRO_LINE_JOIN_ROUND);
  cairo_new_path(canvas);
  for (const GlyphLine& line : glyph.lines) {
    cairo_move_to(canvas, cx + line.x0 * s, cy + line.y0 * s);
    cairo_line_to(canvas, cx + line.x1 * s, cy + line.y1 * s);
  }
  if (glyph.frame) cairo_rectangle(canvas, cx - 6 * s, cy - 6.5 * s, 12 * s, 13 * s);
  cairo_stroke(canvas);
  for (const GlyphTriangle& triangle : glyph.triangles) {
    cairo_move_to(canvas, cx + triangle.x0 * s, cy + triangle.y0 * s);
    cairo_line_to(canvas, cx + triangle.x1 * s, cy + triangle.y1 * s);
    cairo_line_to(canvas, cx + triangle.x2 * s, cy + triangle.y2 * s);
    cairo_close_path(canvas);
    // Filled with the same colour; the stroke rounds the corners like the lines' ends.
    cairo_fill_preserve(canvas);
    // cairo_stroke clears the path that the fill preserved, so the next triangle starts from an
    // empty one.
    cairo_stroke(canvas);
  }
}

}  // namespace

// Lays the text out anew at each call, places it vertically within the rectangle and paints it
// clipped to that rectangle. A negative opacityOverride means the node's own opacity, and centred
// overrides the node's horizontal alignment.
void SharedFmxRenderer::Impl::drawText(cairo_t* canvas, const Node& node,
                                       const std::wstring& text, uint32_t color,
                                       const Rect& rect, float opacityOverride, bool centred) {
  if (text.empty() || canvas::isEmpty(rect)) return;
  const float s = node.runtime_scale;
  TextLayoutOptions options;
  options.family = wideToUtf8(node.font_family);
  options.locale.clear();
  options.fontSize = fontPixels(node);
  options.maxWidth = std::max(rect.width(), 0.0f);
  options.wrap = node.word_wrap;
  options.bold = node.bold;
  options.align = centred ? 2 : layoutAlign(node.horz_align);
  const auto layout = requireTextLayout(textEngine, text, options);
  const TextLayoutMetrics metrics = layout->metrics();

  float y = rect.top;
  if (node.vert_align == ui::fmx::detail::kTextAlignCenter) {
    // Text taller than the rectangle starts at its top instead of above it: in a height of 20,
    // text of 12 moves down by 4 and text of 30 by 0.
    y += std::max((rect.height() - metrics.height) / 2, 0.0f);
  } else if (node.vert_align == ui::fmx::detail::kTextAlignTrailing) {
    y += std::max(rect.height() - metrics.height, 0.0f);
  }
  canvas::SaveRestore saved(canvas);
  // The clip cuts the glow as well as the glyphs, so a glow cannot spill outside the rectangle.
  canvas::clipRect(canvas, rect);
  // A disabled node is dimmed on top of its opacity: 0.8 becomes 0.36.
  const float opacity =
      (opacityOverride < 0 ? node.opacity : opacityOverride) * (node.enabled ? 1.0f : 0.45f);
  const uint32_t textColor = canvas::alphaScaled(color, opacity);
  if (node.glow_enabled && node.glow_opacity > 0) {
    TextGlow glow;
    glow.color = canvas::alphaScaled(node.glow_color, node.opacity * node.glow_opacity);
    // Softness 0.4 gives a radius of 3.4 at scale 1 and 6.8 at scale 2; the floor of 0.5 keeps
    // some blur at tiny scales.
    glow.radius = std::max((node.glow_softness * 6 + 1) * s, 0.5f);
    layout->paint(canvas, rect.left, y, textColor, &glow);
  } else {
    layout->paint(canvas, rect.left, y, textColor, nullptr);
  }
}

void SharedFmxRenderer::Impl::drawFilledRect(cairo_t* canvas, const Node& node) {
  // A bitmap fill takes the shared glyph when there is one, otherwise the node's own image. If the
  // chosen picture is not usable, control falls through to the plain colour fill.
  if (node.fill_bitmap) {
    const Bitmap& picture = node.glyph != nullptr ? *node.glyph : node.fill_image;
    if (bitmap_is_usable(picture)) {
      drawBitmap(canvas, picture, toRect(node.rect), node.opacity);
      return;
    }
  }
  if (node.fill_none || !node.has_fill) return;
  const float s = node.runtime_scale;
  const uint32_t color = canvas::alphaScaled(node.fill_color, node.opacity);
  if (node.x_radius > 0 || node.y_radius > 0) {
    canvas::fillRoundRect(canvas, toRect(node.rect), node.x_radius * s, node.y_radius * s, color,
                          canvas::Edges::Antialiased);
  } else {
    canvas::fillRect(canvas, toRect(node.rect), color, canvas::Edges::Antialiased);
  }
}

void SharedFmxRenderer::Impl::drawCalloutRectangle(cairo_t* canvas, const Node& node) {
  const float s = node.runtime_scale;
  const Rect r = toRect(node.rect);
  const uint32_t color = canvas::alphaScaled(node.fill_color, node.opacity);
  const float length = node.callout_length * s;
  const float width = node.callout_width * s;
  const float offset = node.callout_offset * s;
  // The pointer's height is taken from the bottom of the rectangle, so body and pointer together
  // fill exactly the node's height. A negative length counts as zero.
  const float lc = std::max(length, 0.0f);
  canvas::fillRoundRect(canvas, {r.left, r.top, r.right, std::max(r.bottom - lc, r.top)},
                        node.x_radius * s, node.y_radius * s, color, canvas::Edges::Antialiased);
  if (!(length > 0)) return;
  // The pointer's base is never narrower than its length: width 8 and length 11 give 11. In a
  // rectangle 100 wide, an offset of 95 is then cut to 100 - 11 - 2 = 87.
  const float w2 = std::max(width, lc);
  if (!(w2 > 0)) return;
  // The 2 keeps the pointer off the right edge; it is scene pixels, not scaled.
  const float x0 =
      r.left + (offset < 0 ? 0 : std::min(offset, std::max(r.width() - w2 - 2, 0.0f)));
  canvas::SaveRestore saved(canvas);
  cairo_set_antialias(canvas, CAIRO_ANTIALIAS_DEFAULT);
  canvas::setSourceArgb(canvas, color);
  cairo_new_path(canvas);
  // The base lies on the body's lower edge and the tip touches the bottom of the node's rectangle,
  // halfway along the base.
  cairo_move_to(canvas, x0, r.bottom - lc);
  cairo_line_to(canvas, x0 + w2 / 2, r.bottom);
  cairo_line_to(canvas, x0 + w2, r.bottom - lc);
  cairo_close_path(canvas);
  cairo_fill(canvas);
}

// Returns the first image, in order of preference, whose state applies and whose bitmap is usable,
// or null if there is none. The result points into the node, so it must not outlive it.
const SharedFmxRenderer::Impl::Bitmap* SharedFmxRenderer::Impl::selectedButtonImage(const Node& node) {
  struct Candidate {
    bool when;
    const Bitmap* image;
  };
  const bool over = node.hovered;
  const bool down = node.is_pressed;
  const bool down2 = node.is_pressed && node.is_pressed2;
  // The order matters when images are missing: a button both hovered and pressed but without a
  // down_over_image shows over_image before down_image is tried.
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

void SharedFmxRenderer::Impl::drawImageButton(cairo_t* canvas, const Node& node) {
  const float s = node.runtime_scale;
  const Rect r = toRect(node.rect);
  // With no usable image the button still draws its text.
  if (const Bitmap* image = selectedButtonImage(node)) {
    const float m = node.image_margins * s;
    drawBitmap(canvas, *image, {r.left + m, r.top + m, r.right - m, r.bottom - m}, node.opacity);
  }
  drawText(canvas, node, node.text, node.font_color, {r.left + 4 * s, r.top, r.right - 4 * s, r.bottom},
           -1, false);
}

void SharedFmxRenderer::Impl::drawStandardButton(cairo_t* canvas, const Node& node) {
  // Playlist buttons are told apart by name alone and leave before any style patch or text is
  // drawn.
  if (isPlaylistGlyphButton(node.name)) {
    drawPlaylistToolbarButton(canvas, node);
    return;
  }
  const float s = node.runtime_scale;
  const Rect r = toRect(node.rect);
  // Armed wins over hovered when both are set.
  drawStylePatch(canvas, node.armed ? kButtonPressed : node.hovered ? kButtonHot : kButtonNormal,
                 r);
  Rect textRect{r.left + 6 * s, r.top, r.right - 6 * s, r.bottom};
  if (node.glyph != nullptr && bitmap_is_usable(*node.glyph)) {
    const auto gw = static_cast<float>(node.glyph->width);
    const auto gh = static_cast<float>(node.glyph->height);
    const float h = r.height();
    // One factor for both axes keeps the glyph's proportions. At scale 1 and height 21, a 32 by 32
    // glyph gets min(18/32, 16/32) = 0.5 and is drawn 16 by 16, so the text begins 6 + 16 + 4 = 26
    // from the left edge. Small glyphs are enlarged by the same rule.
    const float k = std::min(18 * s / gw, std::max(h - 5 * s, 1.0f) / gh);
    const Rect glyphRect{r.left + 6 * s, r.top + (h - k * gh) / 2, r.left + 6 * s + k * gw,
                         r.top + (h + k * gh) / 2};
    drawBitmap(canvas, *node.glyph, glyphRect, 1);
    textRect.left = glyphRect.right + 4 * s;
  }
  // Only a plain Button centres its text; other kinds routed here keep the node's own alignment.
  drawText(canvas, node, node.text, node.font_color, textRect, -1,
           node.kind == NodeKind::Button);
}

void SharedFmxRenderer::Impl::drawPlaylistToolbarButton(cairo_t* canvas, const Node& node) {
  const float s = node.runtime_scale;
  const Rect r = toRect(node.rect);
  uint32_t glyphColor;
  uint32_t shadowColor;
  if (node.enabled) {
    // The backdrop appears only under an enabled button that is hovered or armed, inset by one
    // unit on each side.
    if (node.hovered || node.armed) {
      canvas::fillRoundRect(canvas, {r.left + s, r.top + s, r.right - s, r.bottom - s}, 5 * s,
                            5 * s, node.armed ? 0xCC0756A6 : 0x9A164B78,
                            canvas::Edges::Antialiased);
    }
    glyphColor = (node.hovered || node.armed) ? 0xFFFFFFFF : 0xFFE5E8EA;
    shadowColor = 0xFF0D1013;
  } else {
    glyphColor = 0xFF5B6064;
    shadowColor = 0xFF282B2E;
  }
  const double cx = (r.left + r.right) / 2.0;
  const double cy = (r.top + r.bottom) / 2.0;
  // At scale 0.5 the line would be 0.8 pixels wide, so it is held at 1 to stay visible.
  const double line = std::max(1.6 * s, 1.0);
  for (const PlaylistGlyph& glyph : playlistGlyphs()) {
    if (glyph.name != node.name) continue;
    // The shadow must go first, so that the glyph covers it. It is shifted right and down and
    // drawn wider: 2.6 against 1.6 at scale 1, which leaves a dark rim around the glyph.
    strokeGlyphPass(canvas, glyph, cx + s, cy + 1.25 * s, s, shadowColor,
                    std::max<double>(s, 1) + line);
    strokeGlyphPass(canvas, glyph, cx, cy, s, glyphColor, line);
  }
}

void SharedFmxRenderer::Impl::drawCheckable(cairo_t* canvas, const Node& node) {
  drawFilledRect(canvas, node);
  const float s = node.runtime_scale;
  const Rect r = toRect(node.rect);
  const float side = 16 * s;
  // Centres the box in the row: a height of 24 at scale 1 moves it down by 4. In a row lower than
  // the box it stays at the top and reaches past the bottom.
  const float top = r.top + std::max((r.height() - side) / 2, 0.0f);
  const bool radio = node.kind == NodeKind::RadioButton;
  // Hovering changes the picture only while the control is checked.
  const Piece& piece = node.is_checked
                           ? (node.hovered ? (radio ? kRadioHotOn : kCheckHotOn)
                                           : (radio ? kRadioOn : kCheckOn))
                           : (radio ? kRadioOff : kCheckOff);
  drawStylePiece(canvas, piece, {r.left, top, r.left + side, top + side});
  // The text starts 22 units in, which is the box's 16 and a gap of 6.
  drawText(canvas, node, node.text, node.font_color, {r.left + 22 * s, r.top, r.right, r.bottom},
           -1, false);
}

// Works in two passes over the children, headers first and then the contents of the selected ones,
// so that contents lie over every header. Header text is inset by the tab's own scale, not the
// control's.
void SharedFmxRenderer::Impl::drawTabControl(cairo_t* canvas, const Node& node) {
  drawStylePatch(canvas, kTabControl, toRect(node.rect));
  for (const auto& child : node.children) {
    if (child->kind != NodeKind::TabItem) continue;
    const Rect header = toRect(child->rect);
    drawStylePatch(canvas, child->is_selected ? kTabActive : kTabNormal, header);
    const float cs = child->runtime_scale;
    drawText(canvas, *child, child->text, child->is_selected ? 0xFFCEE9F8 : child->font_color,
             {header.left + 8 * cs, header.top + 4 * cs, header.right - 8 * cs,
              header.bottom - 4 * cs},
             -1, true);
  }
  for (const auto& child : node.children) {
    if (!child->is_selected) continue;
    for (const auto& content : child->children) drawNode(canvas, *content, false);
  }
}

void SharedFmxRenderer::Impl::drawGroupBox(cairo_t* canvas, const Node& node) {
  const float s = node.runtime_scale;
  const Rect r = toRect(node.rect);
  // The frame starts 8 units below the node's top, while the caption starts at the top itself and
  // so is drawn across the frame's upper part.
  drawStylePatch(canvas, kGroupBox, {r.left, r.top + 8 * s, r.right, r.bottom});
  TextLayoutOptions options;
  options.family = wideToUtf8(node.font_family);
  options.fontSize = fontPixels(node);
  options.bold = node.bold;
  options.wrap = false;
  options.maxWidth = 0;
  options.align = layoutAlign(node.horz_align);
  // Measures the caption before drawing it. drawText lays it out again and clips it to the
  // rectangle built from these metrics, so family, size and weight here must match those it uses,
  // or the caption could be cut.
  const TextLayoutMetrics metrics = requireTextLayout(textEngine, node.text, options)->metrics();
  drawText(canvas, node, node.text, node.font_color,
           {r.left + 14 * s, r.top, r.left + 14 * s + metrics.width,
            r.top + std::max(metrics.height, 1.0f) + 2 * s},
           -1, false);
}

void SharedFmxRenderer::Impl::drawProgressBar(cairo_t* canvas, const Node& node) {
  drawFilledRect(canvas, node);
  const float s = node.runtime_scale;
  const Rect r = toRect(node.rect);
  drawStylePatch(canvas, kProgressH, r);
  const double range = node.max - node.min;
  // An empty or reversed range shows no progress instead of dividing by zero. For 0 to 200, a
  // value of 50 gives 0.25 and a value of 250 is held at 1.
  const double p = range > 0 ? std::clamp((node.value - node.min) / range, 0.0, 1.0) : 0.0;
  const float left = r.left + s;
  const float right = r.right - s;
  // The fill grows inside a border of one unit: a bar 102 wide at scale 1 has 100 to fill, so 0.25
  // covers 25.
  const Rect fill{left, r.top + s, left + (right - left) * static_cast<float>(p), r.bottom - s};
  // At zero progress, or in a bar too narrow for its border, there is no width left and the patch
  // is not drawn.
  if (fill.right > fill.left) drawStylePatch(canvas, kProgressHFill, fill);
}

}  // namespace tl::skia
