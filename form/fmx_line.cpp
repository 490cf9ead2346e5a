/*
 * Sorts a line into its kind from its trimmed text alone, without knowing the lines around it.
 * Name and value come back as views into the caller's line, so they last only as long as that text
 * does.
 */
#include "form/fmx_line.h"

#include "form/form_values.h"

namespace ui::fmx::detail {

FmxLine classify_fmx_line(std::string_view line) {
  const std::string_view trimmed = trim_view(line);
  FmxLine result;
  if (trimmed.starts_with("object ")) {
    const size_t colon = trimmed.find(':');
    if (colon == std::string_view::npos) return result;
    result.kind = FmxLineKind::ObjectHeader;
    result.name = trim_view(trimmed.substr(7, colon - 7));
    result.value = trim_view(trimmed.substr(colon + 1));
    return result;
  }
  if (trimmed.starts_with("inherited ")) {
    result.kind = FmxLineKind::Inherited;
    return result;
  }
  if (trimmed == "end") {
    result.kind = FmxLineKind::End;
    return result;
  }
  // The first "=" splits the line, so further ones stay in the value: "Text = 'a=b'" gives "Text"
  // and "'a=b'".
  const size_t equals = trimmed.find('=');
  if (equals != std::string_view::npos) {
    result.kind = FmxLineKind::Property;
    result.name = trim_view(trimmed.substr(0, equals));
    result.value = trim_view(trimmed.substr(equals + 1));
  }
  return result;
}

}  // namespace ui::fmx::detail
