// The form runtime's text operations, answered with the layouts the renderer paints, so that
// carets, hit tests and measured sizes agree with the drawn text to the pixel.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "render/shared_fmx_renderer_impl.h"
#include "render/text_layout.h"
#include "render/text_layout_options.h"

namespace tl::skia {
namespace {

TextPosition toEngine(ui::fmx::TextPosition position) {
  return {position.index, position.trailing};
}

// The index is capped at the text's length, so callers can use the result on their own string
// without a further check.
ui::fmx::TextPosition fromEngine(TextPosition position, size_t length) {
  return {std::min(position.index, length), position.downstream};
}

}  // namespace

// Turns a null layout into an exception, so callers use the result unchecked. Every operation
// below that needs a layout can therefore throw; the answers given early for empty text cannot.
std::shared_ptr<const TextLayout> requireTextLayout(TextLayoutEngine& engine,
                                                    const std::wstring& text,
                                                    const TextLayoutOptions& options) {
  auto layout = engine.layout(std::wstring_view(text), options);
  if (layout == nullptr) {
    throw std::runtime_error("Skia text layout engine failed to create a paragraph");
  }
  return layout;
}

// Sets the options from the style's family, size, width limit, wrapping and weight alone; the
// other values set here are the same for every call, so two operations with the same style and
// text ask for the same layout.
TextLayoutOptions SharedFmxRenderer::Impl::serviceOptions(
    const ui::fmx::TextStyle& style) const {
  TextLayoutOptions options;
  options.family = wideToUtf8(style.family);
  options.locale.clear();
  // Written so that NaN takes the floor too.
  options.fontSize = style.size >= 1 ? style.size : 1.0f;
  options.lineHeight = 0;
  options.letterSpacing = 0;
  // A negative or NaN limit fails the comparison and becomes 0.
  options.maxWidth = style.max_width >= 0 ? style.max_width : 0.0f;
  options.wrap = style.wrap;
  options.bold = style.bold;
  options.align = 0;
  options.direction = 0;
  return options;
}

std::shared_ptr<const TextLayout> SharedFmxRenderer::Impl::serviceLayout(
    const ui::fmx::TextStyle& style, const std::wstring& text) {
  return requireTextLayout(textEngine, text, serviceOptions(style));
}

ui::fmx::TextSize SharedFmxRenderer::measure_text(const ui::fmx::TextStyle& style,
                                                  const std::wstring& text) {
  if (text.empty()) return {0, 0};
  // Metrics are copied out, since the temporary layout pointer is released at the end of this
  // statement.
  const TextLayoutMetrics metrics = impl_->serviceLayout(style, text)->metrics();
  return {metrics.width, metrics.height};
}

// Lays out the first `count` characters as a text of their own, so nothing after the cut affects
// the width. A count beyond the end measures the whole text: 10 on a text of 4 measures 4.
float SharedFmxRenderer::measure_text_width(const ui::fmx::TextStyle& style,
                                            const std::wstring& text, size_t count) {
  if (text.empty() || count == 0) return 0;
  const std::wstring prefix = text.substr(0, std::min(count, text.size()));
  return impl_->serviceLayout(style, prefix)->metrics().width;
}

float SharedFmxRenderer::text_caret_x(const ui::fmx::TextStyle& style, const std::wstring& text,
                                      ui::fmx::TextPosition position) {
  if (text.empty()) return 0;
  // A position left over from a longer text is pulled back to the end before the layout sees it.
  position.index = std::min(position.index, text.size());
  return impl_->serviceLayout(style, text)->caretX(toEngine(position), 0);
}

// Hit tests at the height of the layout's own baseline, so the caller needs to give only x. Empty
// text has the single position 0.
ui::fmx::TextPosition SharedFmxRenderer::text_position_at_x(const ui::fmx::TextStyle& style,
                                                            const std::wstring& text, float x) {
  if (text.empty()) return {0, true};
  const auto layout = impl_->serviceLayout(style, text);
  return fromEngine(layout->hitTestPosition(x, layout->metrics().baseline), text.size());
}

size_t SharedFmxRenderer::text_previous_boundary(const ui::fmx::TextStyle& style,
                                                 const std::wstring& text, size_t index) {
  if (text.empty() || index == 0) return 0;
  // An index past the end counts as the end: 9 in a text of 5 looks back from 5.
  return impl_->serviceLayout(style, text)
      ->previousGraphemeBoundary(std::min(index, text.size()));
}

size_t SharedFmxRenderer::text_next_boundary(const ui::fmx::TextStyle& style,
                                             const std::wstring& text, size_t index) {
  // Covers empty text too, where 0 >= 0 returns 0, so the layout is asked only about an index
  // inside the text.
  if (index >= text.size()) return text.size();
  return impl_->serviceLayout(style, text)->nextGraphemeBoundary(index);
}

// Moves by the layout's visual order, unlike text_selection_move, which takes its logical order.
// Both clamp the position on the way in and the index on the way out.
ui::fmx::TextPosition SharedFmxRenderer::text_visual_move(const ui::fmx::TextStyle& style,
                                                          const std::wstring& text,
                                                          ui::fmx::TextPosition position,
                                                          bool forward) {
  if (text.empty()) return {0, true};
  position.index = std::min(position.index, text.size());
  return fromEngine(
      impl_->serviceLayout(style, text)->visualMovePosition(toEngine(position), forward),
      text.size());
}

ui::fmx::TextPosition SharedFmxRenderer::text_selection_move(const ui::fmx::TextStyle& style,
                                                             const std::wstring& text,
                                                             ui::fmx::TextPosition position,
                                                             bool forward) {
  // The same position that text_visual_move and text_position_at_x give for empty text.
  if (text.empty()) return {0, true};
  position.index = std::min(position.index, text.size());
  return fromEngine(
      impl_->serviceLayout(style, text)->logicalMovePosition(toEngine(position), forward),
      text.size());
}

// The direction is read from the finished layout; empty text counts as left-to-right.
bool SharedFmxRenderer::text_is_rtl(const ui::fmx::TextStyle& style, const std::wstring& text) {
  if (text.empty()) return false;
  return impl_->serviceLayout(style, text)->rightToLeft();
}

}  // namespace tl::skia
