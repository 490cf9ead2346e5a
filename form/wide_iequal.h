// Case-insensitive comparison of wide texts, used for combo items and values, image list
// names and menu checks.
#pragma once

#include <string_view>

namespace ui::fmx::detail {

// Equal lengths and equal characters after lower-casing each one with the full Unicode
// mapping of the C.UTF-8 locale, whatever the user's locale ("Ą" equals "ą").
bool wide_iequal(std::wstring_view a, std::wstring_view b);

}  // namespace ui::fmx::detail
