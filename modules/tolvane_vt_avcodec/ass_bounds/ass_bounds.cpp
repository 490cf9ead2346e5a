/*
 * The header is bounded once, at construction, and the script read from it then guides each event.
 * Event splits off the leading fields, bounds the text under the event's style and asks the
 * admission last. The admission remembers what it took, so an event's result can depend on earlier
 * ones.
 */
#include "modules/tolvane_vt_avcodec/ass_bounds/ass_bounds.h"

#include <vector>

#include "modules/tolvane_vt_avcodec/ass_bounds/ass_event_text.h"
#include "modules/tolvane_vt_avcodec/ass_bounds/ass_limits.h"
#include "modules/tolvane_vt_avcodec/ass_bounds/ass_numbers.h"

namespace tl::vlc_plugins::ass {

Bounds::Bounds(std::string_view header) : header_(BoundHeader(header)) {}

std::optional<std::string> Bounds::Event(std::string_view chunk, int64_t start_ms, int64_t duration_ms) {
  // libass reads up to the first NUL and no further.
  chunk = chunk.substr(0, chunk.find('\0'));
  const Script& script = header_.script;
  if (chunk.size() > kMaxEventBytes || !script.text_field) return std::nullopt;
  // The fields before the text; without all of them libass keeps no text either.
  size_t text_at = 0;
  const std::vector<Field> fields = SplitFields(chunk, *script.text_field, &text_at);
  if (fields.size() < *script.text_field || fields.size() < 2) return std::nullopt;
  const auto field = [&](size_t i) { return chunk.substr(fields[i].begin, fields[i].end - fields[i].begin); };
  const size_t style = script.style_field ? script.EventStyle(field(*script.style_field)) : 0;
  BoundedText text = BoundEventText(script, style, chunk.substr(text_at));
  if (text.too_costly || text.area > kMaxEventArea || text.glyphs > kMaxEventGlyphs ||
      text.line_breaks > kMaxLineBreaks) {
    return std::nullopt;
  }
  // The leading fields are copied unchanged; only the text after them is replaced.
  std::string bounded(chunk.substr(0, text_at));
  bounded += text.text;
  const Admission::Event event{ReadInteger(field(0)), start_ms, duration_ms, text.area, text.glyphs, bounded.size()};
  // Admit records the event it takes, so it runs after the other checks: an event refused above
  // uses up none of the track's totals.
  if (!admission_.Admit(event)) return std::nullopt;
  return bounded;
}

}  // namespace tl::vlc_plugins::ass
