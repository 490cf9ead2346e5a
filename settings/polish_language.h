// Whether a language code or name means Polish. Pure; any thread.
#pragma once

#include <string_view>

namespace player_core {

// Folds A-Z; a text ending in "(...)" is judged by what stands in the last parentheses.
// True for "pl", "pol", "polski", "polish" and anything beginning "pl-" or "pl_".
bool IsPolishLanguage(std::wstring_view text);

}  // namespace player_core
