// Painting of the string grid: frame, header, rows of text, picture or check-mark cells, the
// selected row, grid lines and the vertical scroll bar. A grid named "PlayListOSD" is drawn
// in the darker, translucent on-screen style.
#include <cairo.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cwchar>
#include <cwctype>
#include <optional>

#include "form/main_form_names.h"
#include "render/cairo_canvas.h"
#include "render/shared_fmx_renderer_impl.h"

namespace tl::skia {
namespace {

using ui::fmx::detail::bitmap_is_usable;
using ui::fmx::detail::Node;
using ui::fmx::detail::NodeKind;

constexpr uint32_t kGridLineColor = 0xFF2A2A2B;
constexpr long kMaxGlyphIndex = 100000;

// A base-10 integer followed by nothing but white space; nothing otherwise.
std::optional<long> glyphIndex(const std::wstring& text) {
  // The empty text is refused first; after that wcstol decides. It skips leading white space and
  // takes a sign, so " 7 " gives 7 and "-1" gives -1, while "7a" gives nothing. Negative results
  // are left for the caller's range check.
  if (text.empty()) return std::nullopt;
  // wcstol sets errno only on overflow and never clears it, so an old ERANGE would otherwise
  // reject a good number.
  errno = 0;
  wchar_t* end = nullptr;
  const long value = std::wcstol(text.c_str(), &end, 10);
  if (end == text.c_str() || errno == ERANGE) return std::nullopt;
  for (const wchar_t* p = end; *p != 0; ++p) {
    if (!std::iswspace(static_cast<wint_t>(*p))) return std::nullopt;
  }
  // A NUL inside the text ends wcstol's view of it early; such a text is no number.
  if (static_cast<size_t>(end - text.c_str()) + std::wcslen(end) != text.size()) {
    return std::nullopt;
  }
  return value;
}

// Width in scene pixels, at least 1, so a column of zero width still moves the running x forward.
// Header cells, row cells and column lines share it, which keeps them aligned.
float columnWidth(const Node& column) {
  return std::max(column.width * column.runtime_scale, 1.0f);
}

}  // namespace

// Works from the outside in: the frame, the content inset by 2 pixels, the header cut from its
// top, then the rows, and last the scroll bar beside them. Each stage uses the rectangle left by
// the one before, and the method returns early when no room remains.
void SharedFmxRenderer::Impl::drawStringGrid(cairo_t* canvas, const Node& grid) {
  const float s = grid.runtime_scale;
  const Rect frame = toRect(grid.rect);
  const bool osd = grid.name == ui::fmx::main_form::kPlayListOSD;
  if (osd) {
    canvas::fillRoundRect(canvas, frame, 2 * s, 2 * s, 0x7A111111, canvas::Edges::Antialiased);
  } else {
    drawStylePatch(canvas, kGridBackground, frame);
  }
  const Rect content{frame.left + 2 * s, frame.top + 2 * s, frame.right - 2 * s,
                     frame.bottom - 2 * s};
  // Written as negated comparisons so that a NaN size also stops here, with only the frame drawn.
  if (!(content.width() > 0) || !(content.height() > 0)) return;
  canvas::fillRect(canvas, content, osd ? 0xA0070707 : 0xFF0B0B0B);

  // Borrowed pointers into the grid's children, valid for this call. Cell j of a row is drawn with
  // entry j of this list.
  std::vector<const Node*> columns;
  for (const auto& child : grid.children) {
    if (child->kind == NodeKind::GridColumn && child->visible) columns.push_back(child.get());
  }

  Rect area = content;
  if (grid.show_header) {
    // In a grid lower than 21 * s the header takes all the content, and the area check below then
    // ends the drawing before any row.
    const float headerHeight = std::min(21 * s, content.height());
    float x = content.left;
    for (const Node* column : columns) {
      const Rect cell{x, content.top, std::min(content.right, x + columnWidth(*column)),
                      content.top + headerHeight};
      if (!(cell.width() > 0)) break;
      drawStylePatch(canvas, kGridHeader, cell);
      const float cs = column->runtime_scale;
      drawText(canvas, *column, column->text, column->font_color,
               {cell.left + 4 * cs, content.top, cell.right - 4 * cs,
                content.top + headerHeight},
               -1, false);
      x = cell.right;
    }
    // Header background for the width the columns leave over; it also runs above the scroll bar.
    if (x < content.right) {
      drawStylePatch(canvas, kGridHeader,
                     {x, content.top, content.right, content.top + headerHeight});
    }
    area.top = content.top + headerHeight;
  }

  // row_count may exceed the stored rows. The extra rows hold no cells but still scroll, show the
  // selection and get lines.
  const int64_t total =
      std::max<int64_t>(static_cast<int64_t>(grid.grid_rows.size()), grid.row_count);
  const float areaHeight = area.height();
  if (!(areaHeight > 0)) return;
  const float rowHeight = std::max(24 * s, 1.0f);
  const float scrollWidth = std::max(16 * s, 8.0f);
  // Only whole rows count: at scale 1 an area 100 high gives floor(100 / 24) = 4. The cap at 1e15
  // keeps the conversion to an integer defined for huge heights, and the minimum of 1 shows a cut
  // row in a very low grid.
  const int64_t visible = std::max<int64_t>(
      static_cast<int64_t>(std::min<double>(std::floor(areaHeight / rowHeight), 1e15)), 1);
  Rect rows = area;
  if (total > visible) rows.right -= scrollWidth;
  const int64_t count = std::max<int64_t>(total, 0);
  // Keeps the last page full: with 12 rows, 5 visible and top_row 10, drawing starts at row 7. The
  // inner max keeps the upper bound from falling below 0, which std::clamp requires.
  const int64_t first =
      std::clamp<int64_t>(grid.top_row, 0, std::max<int64_t>(count - visible, 0));
  const int64_t painted = std::min(count - first, visible);

  double clipLeft, clipTop, clipRight, clipBottom;
  {
    // The clip to the rows must end with this block, since the scroll bar lies outside it.
    canvas::SaveRestore saved(canvas);
    canvas::clipRect(canvas, rows);
    cairo_clip_extents(canvas, &clipLeft, &clipTop, &clipRight, &clipBottom);
    for (int64_t i = 0; i < painted; ++i) {
      const float top = area.top + static_cast<float>(i) * rowHeight;
      // Rows below the clip cannot show; stopping keeps a grid of absurd height cheap.
      if (top > clipBottom) break;
      const float bottom = std::min(top + rowHeight, area.bottom);
      const int64_t row = first + i;
      // Drawn before the cells so that their content lies on top of the highlight.
      if (grid.row_select && grid.row == row) {
        if (osd) {
          canvas::fillRoundRect(canvas, {rows.left, top, rows.right, bottom}, 3 * s, 3 * s,
                                0xFF383E44, canvas::Edges::Antialiased);
        } else {
          canvas::fillRect(canvas, {rows.left, top, rows.right, bottom}, 0x7F67A8D3,
                           canvas::Edges::Antialiased);
        }
      }
      if (row < static_cast<int64_t>(grid.grid_rows.size()) && bottom > top) {
        const auto& cells = grid.grid_rows[static_cast<size_t>(row)];
        float x = rows.left;
        for (size_t j = 0; j < cells.size(); ++j) {
          const Node* column = j < columns.size() ? columns[j] : nullptr;
          // Cells beyond the columns have no width of their own: the last takes the rest of the
          // row, others 80 * s. With two columns and four cells, the third gets 80 * s and the
          // fourth what remains.
          const float width = column != nullptr       ? columnWidth(*column)
                              : j + 1 == cells.size() ? rows.right - x
                                                      : 80 * s;
          const float textLeft = x + 4 * s;
          const float textRight = std::min(rows.right, x + width - 4 * s);
          if (textRight > textLeft) {
            const std::wstring& text = cells[j];
            // A cell without a column gets an empty kind and so is drawn as text.
            const std::string& kind = column != nullptr ? column->class_name : std::string();
            if (kind == "TGlyphColumn") {
              const auto index = glyphIndex(text);
              // The sign is tested before the cast, which would turn a negative index into a huge
              // one. A bad index or unusable image leaves the cell blank.
              if (index && *index >= 0 && *index <= kMaxGlyphIndex &&
                  static_cast<size_t>(*index) < grid.grid_images.size()) {
                const Bitmap* image = grid.grid_images[static_cast<size_t>(*index)];
                if (image != nullptr && bitmap_is_usable(*image)) {
                  const auto iw = static_cast<float>(image->width);
                  const auto ih = static_cast<float>(image->height);
                  // Shrinks to fit, keeping proportions, and never enlarges. At scale 1 a row of
                  // 24 leaves 20, so a 40 by 40 image in a wide column gets k = 0.5, while a 16 by
                  // 16 one keeps its size.
                  const float k = std::min({std::max(bottom - top - 4 * s, 1.0f) / ih,
                                            std::max(textRight - textLeft - 2 * s, 1.0f) / iw,
                                            1.0f});
                  const float dw = std::max(k * iw, 1.0f);
                  const float dh = std::max(k * ih, 1.0f);
                  const float cx = (textLeft + textRight) / 2;
                  const float cy = (top + bottom) / 2;
                  drawBitmap(canvas, *image, {cx - dw / 2, cy - dh / 2, cx + dw / 2, cy + dh / 2},
                             1);
                }
              }
            } else if (kind == "TCheckColumn") {
              // An empty cell shows no box; "1" is checked and any other text unchecked.
              if (!text.empty()) {
                const float side = std::min({bottom - top, textRight - textLeft, 16 * s});
                const float cx = (textLeft + textRight) / 2;
                const float cy = (top + bottom) / 2;
                drawStylePiece(canvas, text == L"1" ? kCheckOn : kCheckOff,
                               {cx - side / 2, cy - side / 2, cx + side / 2, cy + side / 2});
              }
            } else {
              // Cell text takes its style and colour from the grid, unlike the header, which uses
              // each column's.
              drawText(canvas, grid, text, grid.font_color, {textLeft, top, textRight, bottom},
                       -1, false);
            }
          }
          x += width;
          if (x >= rows.right) break;
        }
      }
      if (grid.row_lines) {
        canvas::strokeLine(canvas, rows.left, bottom, rows.right, bottom, kGridLineColor, 0);
      }
    }
    // These lines run the full height of the area, also below the last row.
    if (grid.col_lines) {
      float x = rows.left;
      for (const Node* column : columns) {
        x += columnWidth(*column);
        if (x >= rows.right) break;
        canvas::strokeLine(canvas, x, area.top, x, area.bottom, kGridLineColor, 0);
      }
    }
  }

  if (total > visible) {
    // Halving the height in a low grid keeps the two buttons from overlapping.
    const float button = std::min(scrollWidth, areaHeight / 2);
    const float barLeft = content.right - scrollWidth;
    const Rect up{barLeft, area.top, content.right, area.top + button};
    drawStylePatch(canvas, kScrollButton, up);
    drawStylePiece(canvas, kScrollTopGlyph, up);
    const Rect down{barLeft, area.bottom - button, content.right, area.bottom};
    drawStylePatch(canvas, kScrollButton, down);
    drawStylePiece(canvas, kScrollBottomGlyph, down);
    const Rect track{barLeft, area.top + button, content.right, area.bottom - button};
    drawStylePatch(canvas, kScrollTrack, track);
    const float trackLength = std::max(track.height(), 1.0f);
    // The thumb's share of the track is the visible share of the rows. At scale 1, an area of 240
    // has 10 visible rows and a track of 208, so 40 rows give a thumb of 208 * 10 / 40 = 52.
    const float thumbLength = std::max(
        static_cast<float>(static_cast<double>(visible) / static_cast<double>(count)) *
            trackLength,
        24 * s);
    // Scroll position from 0 at the first page to 1 at the last, where the thumb's lower edge
    // meets the track's end. In the example above, first = 15 of 30 gives 0.5 and puts the thumb
    // (208 - 52) * 0.5 = 78 below the upper button.
    const float q = count - visible > 0
                        ? static_cast<float>(static_cast<double>(first) /
                                             static_cast<double>(count - visible))
                        : 0.0f;
    const float thumbTop = area.top + button + (trackLength - thumbLength) * q;
    drawStylePatch(canvas, grid.armed ? kScrollThumbHot : kScrollThumb,
                   {barLeft, thumbTop, content.right, thumbTop + thumbLength});
  }
}

}  // namespace tl::skia
