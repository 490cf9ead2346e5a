// The text keys the application root looks up (start-up hint, status texts of its commands,
// messages, the countdown and the playback information), with their Polish texts. The root is
// not written yet; this is the list it addresses, checked against the shipped translation by
// tests/assets.
#pragma once

#include <string_view>

namespace tl::app::text_keys {

struct KeyedText {
  std::string_view key;
  std::wstring_view polish;
};

inline constexpr KeyedText kAppTexts[] = {
    {"OpenMediaHint", L"Otwórz plik z menu lub przeciągnij go do okna."},
    {"OsdSetting", L"Ustawienia OSD"},
    {"SettingsSaveError", L"Nie można zapisać ustawień."},
    {"PolishAfterRestart", L"Język polski zostanie włączony po ponownym uruchomieniu programu."},
    {"AudioOutputUnavailable", L"Nie można wybrać urządzenia audio."},
    {"SnapshotFolderError", L"Nie można ustalić katalogu dla zdjęcia"},
    {"SnapshotReady", L"Zrzut ekranu zapisany"},
    {"SnapshotSaveError", L"Nie udało się zapisać zdjęcia"},
    {"MenuFile", L"Plik"},
    {"SubtitleLabel", L"Napisy"},
    {"AfterShutdownAction", L"Wyłącz komputer"},
    {"AfterHibernateAction", L"Hibernacja"},
    {"AfterSuspendAction", L"Uśpij"},
    {"AfterLogoffAction", L"Wyloguj"},
    {"AfterMonitorAction", L"Wyłącz monitor"},
    {"AfterClosePlayerAction", L"Zamknij Tolvane"},
    {"ActionError", L"Nie udało się wykonać wybranej akcji"},
    {"ShutdownCancelled", L"Wyłączanie anulowane"},
    {"InfoLabel", L"Informacje"},
    {"Screen_Menu.MScreenMode", L"Obraz"},
    {"Screen_Menu.MSoundMode", L"Dźwięk"},
    {"NoAudioTrack", L"brak ścieżki audio"},
    {"TitleLabel", L"Tytuł"},
    {"Disabled", L"wyłączone"},
    {"BrightnessLabel", L"Jasność"},
    {"PasswordLocalOnly", L"Hasło można ustawić tylko dla plików lokalnych."},
    {"PasswordReadError", L"Nie można odczytać pliku."},
    {"PasswordTitle", L"Hasło"},
    {"PlayVideoFirst", L"Najpierw otwórz film."},
    {"RadioStationUnavailable", L"Stacja radiowa jest niedostępna."},
    {"PlaybackInterrupted", L"Odtwarzanie zostało przerwane."},
    {"UrlOpenError", L"Nie można otworzyć adresu."},
    {"UrlInvalid", L"Wprowadź poprawną ścieżkę pliku lub adres."},
    {"PlaylistFolderTitle", L"Wybierz folder playlisty"},
    {"FileWriteError", L"Błąd zapisu do pliku!"},
    {"FullScreen", L"Pełny ekran"},
    {"Windowed", L"Tryb okienkowy"},
};

}  // namespace tl::app::text_keys
