// The text keys the settings store and the language code look up, with their Polish texts; the
// shipped translation holds each (tests/assets).
#pragma once

#include <string_view>

namespace player_setup::core::text_keys {

struct KeyedText {
  std::string_view key;
  std::wstring_view polish;
};

inline constexpr KeyedText kSettingsTexts[] = {
    {"PolishAfterRestart", L"Język polski zostanie włączony po ponownym uruchomieniu programu."},
    {"SettingsSaveError", L"Nie można zapisać ustawień."},
};

}  // namespace player_setup::core::text_keys
