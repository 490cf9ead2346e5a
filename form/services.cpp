/*
 * Default text behaviour for hosts without text shaping: a caret stop at each wide character,
 * left-to-right text and positions taken from prefix widths. The steps build on one another,
 * selection move on visual move and that on the boundary steps, so overriding a lower one changes
 * those above it. Decoded list pictures are cached here too, keyed by their hex text.
 */
#include "form/services.h"

#include <algorithm>

#include "form/form_values.h"

namespace ui::fmx {

void Services::release_bitmap(uint64_t) {}

detail::Bitmap Services::list_picture(const std::string& png_hex) {
  auto known = list_pictures_.find(png_hex);
  // A failed decode is cached as well, so it is not tried again.
  if (known == list_pictures_.end()) {
    known = list_pictures_.emplace(png_hex, detail::decode_png_hex(*this, png_hex)).first;
    return known->second;
  }
  detail::Bitmap copy = known->second;
  // The first caller got the cached identity, so a later copy needs its own, or two scenes would
  // release the same one.
  if (!copy.pixels.empty()) copy.identity = allocate_bitmap_identity();
  return copy;
}

float Services::text_caret_x(const TextStyle& style, const std::wstring& text,
                             TextPosition position) {
  return measure_text_width(style, text, std::min(position.index, text.size()));
}

TextPosition Services::text_position_at_x(const TextStyle& style, const std::wstring& text,
                                          float x) {
  float width_before = 0;  // w(i)
  // With prefix widths 10 and 20, x = 12 passes midpoint 5 but not 15, so the index is 1.
  for (size_t i = 0; i < text.size(); ++i) {
    const float width_after = measure_text_width(style, text, i + 1);
    if ((width_before + width_after) / 2 > x) return {i, true};
    width_before = width_after;
  }
  return {text.size(), true};
}

size_t Services::text_previous_boundary(const TextStyle&, const std::wstring& text,
                                        size_t index) {
  const size_t clamped = std::min(index, text.size());
  return clamped == 0 ? 0 : clamped - 1;
}

size_t Services::text_next_boundary(const TextStyle&, const std::wstring& text, size_t index) {
  return index < text.size() ? index + 1 : text.size();
}

TextPosition Services::text_visual_move(const TextStyle& style, const std::wstring& text,
                                        TextPosition position, bool forward) {
  const size_t index = forward ? text_next_boundary(style, text, position.index)
                               : text_previous_boundary(style, text, position.index);
  return {index, true};
}

TextPosition Services::text_selection_move(const TextStyle& style, const std::wstring& text,
                                           TextPosition position, bool forward) {
  return text_visual_move(style, text, position, forward);
}

bool Services::text_is_rtl(const TextStyle&, const std::wstring&) { return false; }

}  // namespace ui::fmx
