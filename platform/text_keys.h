// The texts the platform services show (the question whether the service languages follow
// a new UI language, the answers of the system's dialogs, the playlist folder dialog); the
// shipped translation holds each (tests/assets).
#pragma once

#include "platform/keyed_text.h"

namespace player::platform::text_keys {

inline constexpr KeyedText kChangeServiceLanguages{
    "ChangeServiceLanguages",
    L"Zmienić też język pobieranych napisów i Rozozi ZI?\nNieobsługiwane języki pozostaną bez zmian."};
inline constexpr KeyedText kConfirmYes{"ConfirmYes", L"Tak"};
inline constexpr KeyedText kConfirmNo{"ConfirmNo", L"Nie"};
inline constexpr KeyedText kPlaylistFolderTitle{"PlaylistFolderTitle", L"Wybierz folder playlisty"};

inline constexpr KeyedText kPlatformTexts[] = {kChangeServiceLanguages, kConfirmYes, kConfirmNo,
                                               kPlaylistFolderTitle};

}  // namespace player::platform::text_keys
