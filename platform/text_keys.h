// The text keys the platform services look up (the question whether the service languages
// follow a new UI language), with their Polish texts; the shipped translation holds each
// (tests/assets).
#pragma once

#include <string_view>

namespace player::platform::text_keys {

struct KeyedText {
  std::string_view key;
  std::wstring_view polish;
};

inline constexpr KeyedText kPlatformTexts[] = {
    {"ChangeServiceLanguages",
     L"Zmienić też język pobieranych napisów i Rozozi ZI?\nNieobsługiwane języki pozostaną bez zmian."},
    {"ConfirmYes", L"Tak"},
    {"ConfirmNo", L"Nie"},
    {"PlaylistFolderTitle", L"Wybierz folder playlisty"},
};

}  // namespace player::platform::text_keys
