/*
 * Paints the lines of a laid-out paragraph with Pango and Cairo, the glow first and the text over
 * it. The glow pass runs the same line drawing as the text, but into an alpha-only mask, which is
 * then blurred and tinted onto the canvas. The blurred mask is kept in the layout's glowMask, so a
 * later paint with an equal key skips both drawing and blurring. That cache is written even though
 * the layout is passed as const, so two paints of one layout must not run at once.
 */
#include "render/canvas_paragraph_painter.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "render/alpha_mask_blur.h"

namespace tl::skia {
namespace {

// Above this many device pixels per em glyphs are filled as paths: Cairo would otherwise
// rasterise each whole glyph into its cache, however much of it is clipped away.
constexpr double kLargestCachedGlyphPx = 256;
// A blur wider than this leaves no visible trace of text of any reasonable size.
constexpr double kLargestSigmaPx = 10000;
// The glow is skipped altogether above this size; 8192 by 8192 pixels just fits.
constexpr double kLargestMaskPixels = 64.0 * 1024 * 1024;
// A larger mask is built, used once and dropped, and whatever the cache held before stays there.
constexpr double kLargestCachedMaskPixels = 4.0 * 1024 * 1024;

void setSourceArgb(cairo_t* cr, uint32_t argb) {
  cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                        (argb & 0xFF) / 255.0, ((argb >> 24) & 0xFF) / 255.0);
}

// The root of the determinant's size is the mean scale: factors of 4 and 1 give 2, and rotation or
// mirroring changes nothing.
double deviceScale(const cairo_matrix_t& m) { return std::sqrt(std::fabs(m.xx * m.yy - m.xy * m.yx)); }

bool overlaps(double a1, double a2, double b1, double b2) { return a1 < b2 && b1 < a2; }

struct Box {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// Bounding box in device space of a user-space rectangle.
Box toDevice(cairo_t* cr, const Box& user) {
  // Starts inside out, so the first corner sets all four sides. Every corner is needed because
  // under rotation any of them can be the outermost.
  Box out{INFINITY, INFINITY, -INFINITY, -INFINITY};
  const double xs[2] = {user.x1, user.x2};
  const double ys[2] = {user.y1, user.y2};
  for (double ux : xs) {
    for (double uy : ys) {
      double dx = ux;
      double dy = uy;
      cairo_user_to_device(cr, &dx, &dy);
      out.x1 = std::min(out.x1, dx);
      out.y1 = std::min(out.y1, dy);
      out.x2 = std::max(out.x2, dx);
      out.y2 = std::max(out.y2, dy);
    }
  }
  return out;
}

// Draws the lines whose ink meets the clip, with the layout's corner at (x, y), in the
// current source.
void drawLines(cairo_t* cr, const TextLayout::Impl& layout, double x, double y) {
  double clipX1 = 0, clipY1 = 0, clipX2 = 0, clipY2 = 0;
  cairo_clip_extents(cr, &clipX1, &clipY1, &clipX2, &clipY2);
  cairo_matrix_t ctm;
  cairo_get_matrix(cr, &ctm);
  const bool asPaths = layout.fontSize * deviceScale(ctm) > kLargestCachedGlyphPx;
  size_t number = 0;
  // Pango's list and layout.lines are walked in step by index, ending with the shorter one. The
  // step sits in the loop header so that a skipped line still advances both.
  for (GSList* node = pango_layout_get_lines_readonly(layout.paragraph);
       node != nullptr && number < layout.lines.size(); node = node->next, ++number) {
    const LayoutLine& line = layout.lines[number];
    if (!overlaps(x + line.inkLeft, x + line.inkRight, clipX1, clipX2) ||
        !overlaps(y + line.inkTop, y + line.inkBottom, clipY1, clipY2)) {
      continue;
    }
    auto* pangoLine = static_cast<PangoLayoutLine*>(node->data);
    cairo_save(cr);
    // Moving the origin to the start of the baseline first makes the scaling below leave the
    // line's position alone.
    cairo_translate(cr, x + line.originX, y + line.baseline);
    if (layout.pangoScale != 1) cairo_scale(cr, layout.pangoScale, layout.pangoScale);
    // cairo_save does not cover the current path, so leftovers from earlier drawing would
    // otherwise be filled along with the glyphs.
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 0);
    if (asPaths) {
      pango_cairo_layout_line_path(cr, pangoLine);
      cairo_fill(cr);
    } else {
      pango_cairo_show_layout_line(cr, pangoLine);
    }
    cairo_restore(cr);
  }
}

}  // namespace

CanvasParagraphPainter::CanvasParagraphPainter(cairo_t* canvas, uint32_t color,
                                               std::optional<TextGlow> glow)
    : canvas_(canvas), color_(color), glow_(glow) {}

void CanvasParagraphPainter::paint(const TextLayout::Impl& layout, double x, double y) {
  if (glow_) paintGlow(layout, x, y);
  cairo_save(canvas_);
  setSourceArgb(canvas_, color_);
  drawLines(canvas_, layout, x, y);
  cairo_restore(canvas_);
}

void CanvasParagraphPainter::paintGlow(const TextLayout::Impl& layout, double x, double y) {
  cairo_matrix_t ctm;
  cairo_get_matrix(canvas_, &ctm);
  // The blur follows the canvas transform: sigma grows with the transform's scale.
  double sigma = glow_->radius * deviceScale(ctm);
  // The negated test also turns away NaN.
  if (!(sigma > 0) || !std::isfinite(sigma)) return;
  sigma = std::min(sigma, kLargestSigmaPx);
  const double originX = x + glow_->dx;
  const double originY = y + glow_->dy;

  Box ink{INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (const LayoutLine& line : layout.lines) {
    if (line.inkRight <= line.inkLeft || line.inkBottom <= line.inkTop) continue;
    ink.x1 = std::min(ink.x1, originX + line.inkLeft);
    ink.y1 = std::min(ink.y1, originY + line.inkTop);
    ink.x2 = std::max(ink.x2, originX + line.inkRight);
    ink.y2 = std::max(ink.y2, originY + line.inkBottom);
  }
  // With no inked line the box is still inside out, and this ends the glow.
  if (!(ink.x1 < ink.x2) || !(ink.y1 < ink.y2)) return;
  const double margin = std::ceil(3 * sigma);
  // With a margin of 8, ink from 100 to 200 and a clip from 150 to 1000 give a mask from 142 to
  // 208.
  Box device = toDevice(canvas_, ink);
  Box clip;
  cairo_clip_extents(canvas_, &clip.x1, &clip.y1, &clip.x2, &clip.y2);
  const Box clipDevice = toDevice(canvas_, clip);
  // The blur reaches 3 sigma beyond the glyphs, and glyphs up to 3 sigma outside the clip still
  // shine into it.
  device.x1 = std::max(device.x1 - margin, clipDevice.x1 - margin);
  device.y1 = std::max(device.y1 - margin, clipDevice.y1 - margin);
  device.x2 = std::min(device.x2 + margin, clipDevice.x2 + margin);
  device.y2 = std::min(device.y2 + margin, clipDevice.y2 + margin);
  if (!(device.x1 < device.x2) || !(device.y1 < device.y2)) return;
  const double left = std::floor(device.x1);
  const double top = std::floor(device.y1);
  const double width = std::ceil(device.x2) - left;
  const double height = std::ceil(device.y2) - top;
  if (!(width * height <= kLargestMaskPixels)) return;

  double anchorX = originX;
  double anchorY = originY;
  cairo_user_to_device(canvas_, &anchorX, &anchorY);
  // The key holds the matrix without its translation, the anchor's fraction of a pixel and the
  // mask's place relative to the anchor. Moving from 12.25 to 40.25 can therefore reuse the mask,
  // while a new fraction redraws it. The colour is left out because the mask stores coverage only.
  const double key[10] = {ctm.xx, ctm.yx, ctm.xy, ctm.yy, sigma,
                          anchorX - std::floor(anchorX), anchorY - std::floor(anchorY),
                          left - std::floor(anchorX), top - std::floor(anchorY), width * 65536 + height};
  GlowMaskCache& cache = layout.glowMask;
  cairo_surface_t* mask = nullptr;
  if (cache.mask != nullptr && std::equal(key, key + 10, cache.key)) {
    // The extra reference lets the single destroy at the end serve both branches.
    mask = cairo_surface_reference(cache.mask);
  } else {
    mask = cairo_image_surface_create(CAIRO_FORMAT_A8, static_cast<int>(width),
                                      static_cast<int>(height));
    if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(mask);
      return;
    }
    cairo_t* maskCanvas = cairo_create(mask);
    // Shifts the canvas transform so that device pixel (left, top) lands on mask pixel (0, 0).
    cairo_matrix_t shifted = ctm;
    shifted.x0 -= left;
    shifted.y0 -= top;
    cairo_set_matrix(maskCanvas, &shifted);
    cairo_set_source_rgba(maskCanvas, 0, 0, 0, 1);
    drawLines(maskCanvas, layout, originX, originY);
    cairo_destroy(maskCanvas);
    // Cairo must finish writing before the blur touches the bytes, and must be told afterwards
    // that they changed.
    cairo_surface_flush(mask);
    detail::blurAlphaMask(cairo_image_surface_get_data(mask), static_cast<int>(width),
                          static_cast<int>(height), cairo_image_surface_get_stride(mask), sigma);
    cairo_surface_mark_dirty(mask);
    if (width * height <= kLargestCachedMaskPixels) {
      if (cache.mask != nullptr) cairo_surface_destroy(cache.mask);
      cache.mask = cairo_surface_reference(mask);
      std::copy(key, key + 10, cache.key);
    }
  }
  cairo_save(canvas_);
  // The mask is already in device pixels, so the canvas transform must not be applied to it a
  // second time; the clip still holds.
  cairo_identity_matrix(canvas_);
  setSourceArgb(canvas_, glow_->color);
  cairo_mask_surface(canvas_, mask, left, top);
  cairo_restore(canvas_);
  cairo_surface_destroy(mask);
}

}  // namespace tl::skia
