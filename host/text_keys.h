// The text keys the SDL user-interface hosts look up (message box, status line, URL dialog,
// media menu, file dialogs, playlist and radio panels), with their Polish texts. The hosts
// are not written yet; this is the list they address, checked against the shipped translation
// by tests/assets.
#pragma once

#include <string_view>

namespace tl::text_keys {

struct KeyedText {
  std::string_view key;
  std::wstring_view polish;
};

inline constexpr KeyedText kHostTexts[] = {
    {"ConfirmYes", L"Tak"},
    {"ConfirmNo", L"Nie"},
    {"Buffering", L"Czekam na dane…"},
    {"OsdSetting", L"Ustawienia OSD"},
    {"OpenUrlTitle", L"Tolvane - Otwórz URL"},
    {"PasswordTitle", L"Hasło"},
    {"PassthroughVolumeControl", L"Głośność passthrough reguluje urządzenie odbiorcze."},
    {"None", L"Brak"},
    {"Screen_Menu.MClearLastOpen", L"Kasuj listę"},
    {"Disabled", L"Wyłączone"},
    {"NoVisualEffects", L"Brak dostępnych efektów"},
    {"OpenSubNameMatch", L"dopasowanie po nazwie"},
    {"SystemDefaultAudioOutput", L"Domyślne urządzenie systemu"},
    {"PlayVideoFirst", L"Najpierw otwórz film."},
    {"NoMediaFile", L"Brak otwartego filmu"},
    {"SubtitleChecking", L"Sprawdzanie napisów..."},
    {"SubtitleSelectError", L"Nie udało się wybrać zewnętrznych napisów."},
    {"SubtitleLoadError", L"Nie można otworzyć napisów."},
    {"AudioOutputUnavailable",
     L"Nie można wybrać tego urządzenia audio. Otwórz ponownie Wyjście audio i wybierz dostępne urządzenie."},
    {"PlaylistFileFilter", L"Listy odtwarzania"},
    {"PlaylistSaveFilter", L"Lista PLS"},
    {"PlaylistImportBusy", L"Import playlisty jest zajęty."},
    {"PlaylistLoadError", L"Nie udało się wczytać playlisty"},
    {"PlaylistPartialReadError", L"Nie udało się odczytać części playlisty."},
    {"PlaylistLoading", L"Wczytywanie listy…"},
    {"RadioDownloadError", L"Nie udało się pobrać listy radia"},
    {"RadioLoadError", L"Nie udało się wczytać listy radia"},
};

}  // namespace tl::text_keys
