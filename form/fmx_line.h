// What one line of an FMX text form is, read from its trimmed text.
#pragma once

#include <string_view>

namespace ui::fmx::detail {

enum class FmxLineKind {
  ObjectHeader,  // "object Name: Class"
  Inherited,     // "inherited ..." (only marks where the form header starts)
  End,           // exactly "end"
  Property,      // any other line with "=": "Name = Value"
  Other,         // "item", "end>", hex digits, an "object " line without ":", ...
};

struct FmxLine {
  FmxLineKind kind = FmxLineKind::Other;
  std::string_view name;   // object or property name, trimmed
  std::string_view value;  // class text or property value, trimmed
};

FmxLine classify_fmx_line(std::string_view line);

}  // namespace ui::fmx::detail
