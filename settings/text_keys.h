// The texts the settings store and the language code show; the shipped translation holds
// each (tests/assets).
#pragma once

#include "platform/keyed_text.h"

namespace player_setup::core::text_keys {

using KeyedText = player::platform::KeyedText;

inline constexpr KeyedText kPolishAfterRestart{
    "PolishAfterRestart", L"Język polski zostanie włączony po ponownym uruchomieniu programu."};
inline constexpr KeyedText kSettingsSaveError{"SettingsSaveError", L"Nie można zapisać ustawień."};
// Followed by the names under which the files that could not be read are kept, one a line.
inline constexpr KeyedText kSettingsKeptAside{"SettingsKeptAside",
                                              L"Nie można wczytać ustawień. Zachowano plik jako:"};
// The same for the file of resume points.
inline constexpr KeyedText kResumePointsKeptAside{
    "ResumePointsKeptAside", L"Nie można wczytać miejsc wznowienia filmów. Zachowano plik jako:"};

inline constexpr KeyedText kSettingsTexts[] = {kPolishAfterRestart, kSettingsSaveError, kSettingsKeptAside,
                                               kResumePointsKeptAside};

}  // namespace player_setup::core::text_keys
