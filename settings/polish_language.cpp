/*
 * Compares a folded copy with fixed spellings, so the caller's text is untouched.
 */
#include "settings/polish_language.h"

#include <string>

namespace player_core {

bool IsPolishLanguage(std::wstring_view text) {
  std::wstring folded(text);
  for (auto& c : folded) {
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c + 32);
  }
  if (!folded.empty() && folded.back() == L')') {
    const size_t open = folded.rfind(L'(');
    // For "Polish (pl)" open is 7 and the size 11, so 11 - 7 - 2 leaves "pl".
    if (open != std::wstring::npos) folded = folded.substr(open + 1, folded.size() - open - 2);
  }
  return folded == L"pl" || folded == L"pol" || folded == L"polski" || folded == L"polish" ||
         folded.rfind(L"pl-", 0) == 0 || folded.rfind(L"pl_", 0) == 0;
}

}  // namespace player_core
