#include "render/pango_paragraph.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace tl::skia::detail {
namespace {

// Pango keeps coordinates in 32-bit integers of 1/1024 pixel (about 2.1 million pixels).
// Text whose rough extent could pass this is held scaled down and scaled up again on the way out.
constexpr double kPangoExtentLimitPx = 1.5e6;
// FreeType and Cairo stay well-behaved up to this many pixels per em.
constexpr double kPangoFontSizeLimitPx = 8192;

int toPangoUnits(double pixels) {
  const double units = std::round(pixels * PANGO_SCALE);
  return static_cast<int>(std::clamp(units, -2.0e9, 2.0e9));
}

float fromPangoUnits(int units, float scale) {
  constexpr double kLargest = std::numeric_limits<float>::max();
  return static_cast<float>(
      std::clamp(static_cast<double>(units) / PANGO_SCALE * scale, -kLargest, kLargest));
}

float layoutScaleFor(const TextLayout::Impl& impl, const TextLayoutOptions& options) {
  // Few glyphs are wider than one and a half em, and no line is taller: the bound holds for the
  // width of the longest line and for the height of all lines at the font's own line height.
  const double chars = static_cast<double>(impl.length) + 1;
  const double extent = chars * (1.5 * options.fontSize + std::fabs(options.letterSpacing));
  const double scale = std::max({1.0, extent / kPangoExtentLimitPx,
                                 options.fontSize / kPangoFontSizeLimitPx});
  return static_cast<float>(scale);
}

// A line height so large that the lines together would leave Pango's range is cut to fit;
// no real text comes near it (a ten-character text would need lines 100,000 pixels apart).
double pangoLineHeightPx(const TextLayout::Impl& impl, const TextLayoutOptions& options,
                         float scale) {
  const double chars = static_cast<double>(impl.length) + 1;
  return std::min(options.lineHeight / static_cast<double>(scale), kPangoExtentLimitPx / chars);
}

size_t nativeIndexOfByte(const std::vector<size_t>& utf8Offsets, size_t byte) {
  const auto found = std::lower_bound(utf8Offsets.begin(), utf8Offsets.end(), byte);
  return static_cast<size_t>(found - utf8Offsets.begin());
}

// Geometry of each native character that Pango placed in a run.
struct CharacterBoxes {
  std::vector<float> left;
  std::vector<float> right;
  std::vector<uint32_t> line;
  std::vector<uint8_t> placed;  // 0 none, 1 left-to-right run, 2 right-to-left run
};


float alignmentShift(int32_t align, bool rightToLeft, float layoutWidth, float lineWidth) {
  enum class Side { Left, Right, Centre };
  Side side = Side::Left;
  switch (align) {
    case 1: side = Side::Right; break;
    case 2: side = Side::Centre; break;
    case 3:  // justified lines fill the width; the last line of a paragraph sits at the start
    case 4: side = rightToLeft ? Side::Right : Side::Left; break;
    case 5: side = rightToLeft ? Side::Left : Side::Right; break;
    default: side = Side::Left; break;
  }
  switch (side) {
    case Side::Right: return layoutWidth - lineWidth;
    case Side::Centre: return (layoutWidth - lineWidth) / 2;
    case Side::Left: break;
  }
  return 0;
}

}  // namespace

PangoContext* makePangoContext(PangoFontMap* fontMap, bool rightToLeft) {
  PangoContext* context = pango_font_map_create_context(fontMap);
  if (context == nullptr) return nullptr;
  // Unhinted metrics and unrounded positions make a layout's geometry the same whatever the
  // transform it is later drawn with, so measuring equals drawing.
  cairo_font_options_t* fontOptions = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(fontOptions, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(fontOptions, CAIRO_HINT_STYLE_NONE);
  pango_cairo_context_set_font_options(context, fontOptions);
  cairo_font_options_destroy(fontOptions);
  pango_context_set_round_glyph_positions(context, FALSE);
  pango_context_set_base_dir(context, rightToLeft ? PANGO_DIRECTION_RTL : PANGO_DIRECTION_LTR);
  // Fixed rather than the user's locale, so that fallback fonts are chosen the same everywhere;
  // Pango still picks a sample language per script.
  pango_context_set_language(context, pango_language_from_string("en"));
  PangoFontDescription* fallback = pango_font_description_from_string("sans-serif 16px");
  pango_context_set_font_description(context, fallback);
  pango_font_description_free(fallback);
  return context;
}

void layOutParagraph(TextLayout::Impl& impl, PangoContext* context,
                     const TextLayoutOptions& options, const std::string& family,
                     const std::string& locale) {
  const bool rightToLeft = impl.direction == 0;
  const float scale = layoutScaleFor(impl, options);
  impl.pangoScale = scale;
  impl.fontSize = options.fontSize;

  PangoLayout* layout = context != nullptr ? pango_layout_new(context) : nullptr;
  if (layout == nullptr) throw std::runtime_error("SkParagraph builder creation failed");
  impl.paragraph = layout;

  PangoFontDescription* font = pango_font_description_new();
  if (!family.empty()) pango_font_description_set_family(font, family.c_str());
  pango_font_description_set_absolute_size(
      font, std::max(1, toPangoUnits(options.fontSize / scale)));
  pango_font_description_set_weight(font, options.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(font, PANGO_STYLE_NORMAL);
  pango_font_description_set_stretch(font, PANGO_STRETCH_NORMAL);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);

  PangoAttrList* attributes = pango_attr_list_new();
  if (options.letterSpacing != 0) {
    pango_attr_list_insert(attributes,
                           pango_attr_letter_spacing_new(toPangoUnits(options.letterSpacing / scale)));
  }
  if (options.lineHeight > 0) {
    pango_attr_list_insert(attributes, pango_attr_line_height_new_absolute(toPangoUnits(
                                           pangoLineHeightPx(impl, options, scale))));
  }
  if (!locale.empty()) {
    pango_attr_list_insert(attributes,
                           pango_attr_language_new(pango_language_from_string(locale.c_str())));
  }
  pango_layout_set_attributes(layout, attributes);
  pango_attr_list_unref(attributes);

  pango_layout_set_auto_dir(layout, FALSE);
  pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  pango_layout_set_width(layout, -1);
  pango_layout_set_text(layout, impl.utf8.data(), static_cast<int>(impl.utf8.size()));

  // First pass without a width limit: the longest line of the unbroken paragraph.
  PangoRectangle logical{};
  pango_layout_get_extents(layout, nullptr, &logical);
  const int naturalUnits = logical.width;
  const float natural = fromPangoUnits(naturalUnits, scale);
  float finalWidth = 0;
  if (options.wrap && options.maxWidth > 0) {
    finalWidth = options.maxWidth;
  } else {
    finalWidth = std::max({natural + 1, options.maxWidth, 1.0f});
  }
  // Lines are aligned here rather than by Pango, so a second pass is needed only when wrapping
  // at maxWidth breaks lines that the first pass left whole.
  const double finalUnits = std::floor(static_cast<double>(finalWidth) / scale * PANGO_SCALE);
  if (options.wrap && options.maxWidth > 0 && finalUnits < naturalUnits) {
    pango_layout_set_width(layout, std::max(1, static_cast<int>(finalUnits)));
    if (options.align == 3) pango_layout_set_justify(layout, TRUE);
  }
  pango_layout_get_extents(layout, nullptr, &logical);
  if (pango_layout_get_line_count(layout) < 1) {
    throw std::runtime_error("SkParagraph construction failed");
  }
  impl.unknownGlyphs = pango_layout_get_unknown_glyphs_count(layout);
  impl.layoutWidth = finalWidth;

  // Lines, and the box of every character Pango placed.
  CharacterBoxes chars;
  chars.left.assign(impl.length, 0);
  chars.right.assign(impl.length, 0);
  chars.line.assign(impl.length, 0);
  chars.placed.assign(impl.length, 0);
  std::vector<int> logicalWidths;
  std::vector<size_t> lineStartBytes;
  impl.lines.clear();
  PangoLayoutIter* iter = pango_layout_get_iter(layout);
  do {
    PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
    PangoRectangle lineInk{};
    PangoRectangle lineLogical{};
    pango_layout_iter_get_line_extents(iter, &lineInk, &lineLogical);
    PangoRectangle ownInk{};
    PangoRectangle ownLogical{};
    pango_layout_line_get_extents(line, &ownInk, &ownLogical);
    LayoutLine out;
    out.top = fromPangoUnits(lineLogical.y, scale);
    out.bottom = fromPangoUnits(lineLogical.y + lineLogical.height, scale);
    out.baseline = fromPangoUnits(pango_layout_iter_get_baseline(iter), scale);
    out.width = fromPangoUnits(ownLogical.width, scale);
    out.originX = alignmentShift(options.align, rightToLeft, finalWidth, out.width) -
                  fromPangoUnits(ownLogical.x, scale);
    out.inkLeft = out.originX + fromPangoUnits(ownInk.x, scale);
    out.inkRight = out.originX + fromPangoUnits(ownInk.x + ownInk.width, scale);
    out.inkTop = out.baseline + fromPangoUnits(ownInk.y, scale);
    out.inkBottom = out.baseline + fromPangoUnits(ownInk.y + ownInk.height, scale);
    const auto lineNumber = static_cast<uint32_t>(impl.lines.size());
    lineStartBytes.push_back(static_cast<size_t>(line->start_index));

    int cursor = 0;
    for (GSList* node = line->runs; node != nullptr; node = node->next) {
      auto* run = static_cast<PangoGlyphItem*>(node->data);
      const int runWidth = pango_glyph_string_get_width(run->glyphs);
      const int count = run->item->num_chars;
      logicalWidths.assign(static_cast<size_t>(std::max(count, 0)), 0);
      if (count > 0) {
        pango_glyph_item_get_logical_widths(run, impl.utf8.c_str(), logicalWidths.data());
      }
      const size_t first = nativeIndexOfByte(impl.utf8Offsets, static_cast<size_t>(run->item->offset));
      const bool runRightToLeft = (run->item->analysis.level & 1) != 0;
      int position = runRightToLeft ? cursor + runWidth : cursor;
      for (int c = 0; c < count && first + c < impl.length; ++c) {
        const size_t native = first + static_cast<size_t>(c);
        const int width = logicalWidths[static_cast<size_t>(c)];
        const int from = runRightToLeft ? position - width : position;
        const int to = runRightToLeft ? position : position + width;
        position = runRightToLeft ? from : to;
        chars.left[native] = out.originX + fromPangoUnits(from, scale);
        chars.right[native] = out.originX + fromPangoUnits(to, scale);
        chars.line[native] = lineNumber;
        chars.placed[native] = runRightToLeft ? 2 : 1;
      }
      cursor += runWidth;
    }
    impl.lines.push_back(std::move(out));
  } while (pango_layout_iter_next_line(iter));
  pango_layout_iter_free(iter);

  // Characters outside every run (paragraph separators) sit, without width, at the end of the
  // line they close, as seen in the paragraph's direction.
  for (size_t native = 0; native < impl.length; ++native) {
    if (chars.placed[native] != 0) continue;
    const size_t byte = impl.utf8Offsets[native];
    const auto after = std::upper_bound(lineStartBytes.begin(), lineStartBytes.end(), byte);
    const size_t lineNumber =
        after == lineStartBytes.begin() ? 0 : static_cast<size_t>(after - lineStartBytes.begin()) - 1;
    const LayoutLine& line = impl.lines[lineNumber];
    const float x = rightToLeft ? line.originX : line.originX + line.width;
    chars.left[native] = x;
    chars.right[native] = x;
    chars.line[native] = static_cast<uint32_t>(lineNumber);
    chars.placed[native] = rightToLeft ? 2 : 1;
  }

  // Grapheme boxes: the union of their characters on the line of the first one.
  impl.graphemeBoxes.clear();
  const size_t utf16Length = impl.text.size();
  for (size_t g = 0; g + 1 < impl.utf16Graphemes.size(); ++g) {
    const size_t a = impl.utf16Graphemes[g];
    const size_t b = impl.utf16Graphemes[g + 1];
    GraphemeBox box;
    if (a < utf16Length && a < b) {
      const auto startIt = std::lower_bound(impl.utf16Offsets.begin(), impl.utf16Offsets.end(), a);
      size_t start = static_cast<size_t>(startIt - impl.utf16Offsets.begin());
      if (start >= impl.utf16Offsets.size() || impl.utf16Offsets[start] != a) {
        start = start == 0 ? 0 : start - 1;
      }
      const auto endIt = std::lower_bound(impl.utf16Offsets.begin(), impl.utf16Offsets.end(), b);
      const size_t end = std::min(static_cast<size_t>(endIt - impl.utf16Offsets.begin()), impl.length);
      if (start < end && chars.placed[start] != 0) {
        box.known = true;
        box.line = chars.line[start];
        box.rightToLeft = chars.placed[start] == 2;
        box.left = chars.left[start];
        box.right = chars.right[start];
        for (size_t native = start + 1; native < end; ++native) {
          if (chars.placed[native] == 0 || chars.line[native] != box.line) continue;
          box.left = std::min(box.left, chars.left[native]);
          box.right = std::max(box.right, chars.right[native]);
        }
      }
    }
    impl.graphemeBoxes.push_back(box);
  }
  for (uint32_t g = 0; g < impl.graphemeBoxes.size(); ++g) {
    const GraphemeBox& box = impl.graphemeBoxes[g];
    if (box.known) impl.lines[box.line].graphemesByX.push_back(g);
  }
  for (LayoutLine& line : impl.lines) {
    std::stable_sort(line.graphemesByX.begin(), line.graphemesByX.end(),
                     [&](uint32_t p, uint32_t q) {
                       const GraphemeBox& bp = impl.graphemeBoxes[p];
                       const GraphemeBox& bq = impl.graphemeBoxes[q];
                       return bp.left != bq.left ? bp.left < bq.left : bp.right < bq.right;
                     });
  }

  float longest = 0;
  for (const LayoutLine& line : impl.lines) longest = std::max(longest, line.width);
  impl.metrics.width = longest;
  impl.metrics.height = fromPangoUnits(logical.y + logical.height, scale);
  const LayoutLine& firstLine = impl.lines.front();
  impl.metrics.baseline = firstLine.baseline;
  impl.metrics.ascent = std::fabs(firstLine.baseline - firstLine.top);
  impl.metrics.descent = std::fabs(firstLine.bottom - firstLine.baseline);
}

}  // namespace tl::skia::detail
