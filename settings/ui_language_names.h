// Between system locales, UI language names (translation file stems) and language codes.
// Pure; any thread.
#pragma once

#include <string>

namespace player_setup::core {

// The UI name for a locale: its exact code in the UI language table, else its base
// language's, else "english". Traditional Chinese regions (TW, HK, MO) and scripts map
// to "chinese-traditional".
std::wstring UiLanguageFromLocale(const std::wstring& locale);

// The code of the UI language of that name, compared after normalization (so "English"
// gives "en"); empty when unknown.
std::wstring LanguageCodeFromUiName(const std::wstring& ui_name);

// "Polski" in any ASCII case: the built-in texts, no translation file.
bool IsBuiltInLanguage(const std::wstring& ui_name);

}  // namespace player_setup::core
