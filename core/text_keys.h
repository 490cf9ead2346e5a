// The text keys the player core looks up, with the Polish texts it falls back on: the keys a
// translation file's [Runtime] section (or, for "Screen_Menu." keys, its [Screen_Menu] section)
// must hold. tests/assets checks the shipped translation against every list of this kind.
#pragma once

#include <string_view>

namespace player_core::text_keys {

struct KeyedText {
  std::string_view key;
  std::wstring_view polish;
};

// A key may stand twice when two places fall back on different Polish texts.
inline constexpr KeyedText kCoreTexts[] = {
    // Playback commands and their feedback.
    {"Muted", L"Wyciszono"},
    {"Muted", L"Wyciszenie"},
    {"SoundOn", L"Dźwięk włączony"},
    {"Paused", L"Pauza"},
    {"Playing", L"Odtwarzanie"},
    {"Stop", L"Stop"},
    {"VolumeLabel", L"Głośność"},
    {"SpeedLabel", L"Prędkość"},
    {"SubtitleLabel", L"Napisy"},
    {"Repeat", L"Powtarzanie"},
    {"Disabled", L"wyłączone"},
    {"RepeatFragmentUnavailable", L"Powtarzanie fragmentu jest niedostępne"},
    {"RepeatFragmentInvalidEnd", L"Koniec fragmentu musi być późniejszy niż początek"},
    {"PasswordLocalOnly", L"Hasło można ustawić tylko dla plików lokalnych."},
    {"BrightnessLabel", L"Jasność"},
    {"FullScreen", L"Pełny ekran"},
    {"Windowed", L"Tryb okienkowy"},
    {"ZoomIn", L"Powiększenie"},
    {"ZoomOut", L"Pomniejszenie"},
    {"AutoResumeOn", L"AutoResume włączone"},
    {"AutoResumeOff", L"AutoResume wyłączone"},
    {"RecentCleared", L"Lista ostatnio otwartych wyczyszczona"},
    {"VisualizationsOn", L"Wizualizacje włączone"},
    {"VisualizationsOff", L"Wizualizacje wyłączone"},
    {"TimeCurrentRemaining", L"Czas: aktualny / pozostały"},
    {"TimeClock", L"Czas: zegar"},
    {"TimeCurrentTotal", L"Czas: aktualny / całość"},
    {"OsdTimeOff", L"Czas OSD: wyłączony"},
    {"OsdTimeClock", L"Czas OSD: zegar"},
    {"OsdTimePlayback", L"Czas OSD: czas odtwarzania"},
    {"OsdTimeRemaining", L"Czas OSD: pozostały czas"},
    {"VideoMoveUp", L"Obraz: w górę"},
    {"VideoMoveDown", L"Obraz: w dół"},
    {"VideoMoveRight", L"Obraz: w prawo"},
    {"VideoMoveLeft", L"Obraz: w lewo"},
    {"VideoStretchLess", L"Obraz: zmniejszanie w pionie"},
    {"VideoStretchMore", L"Obraz: rozciąganie w pionie"},
    {"SeekBackward", L"Do tyłu"},
    {"SeekForward", L"Do przodu"},
    {"AspectOriginal", L"Oryginalne"},
    {"AspectCustom", L"Dowolne"},
    {"AspectLabel", L"Proporcje"},
    // Playback failures.
    {"RadioStationUnavailable", L"Stacja radiowa jest niedostępna."},
    {"PlaybackInterrupted", L"Odtwarzanie zostało przerwane."},
    {"UrlOpenError", L"Nie można otworzyć adresu URL."},
    {"PasswordReadError", L"Nie można odczytać pliku."},
    // The playback information text.
    {"InfoLabel", L"Informacje"},
    {"Screen_Menu.MScreenMode", L"Obraz"},
    {"Screen_Menu.MSoundMode", L"Dźwięk"},
    {"NoAudioTrack", L"brak ścieżki audio"},
    {"TitleLabel", L"Tytuł"},
    // After-playback actions and the countdown.
    {"AfterShutdownAction", L"Wyłącz komputer"},
    {"AfterHibernateAction", L"Hibernacja"},
    {"AfterSuspendAction", L"Uśpij"},
    {"AfterLogoffAction", L"Wyloguj"},
    {"AfterMonitorAction", L"Wyłącz monitor"},
    {"AfterClosePlayerAction", L"Zamknij Tolvane"},
    {"ActionError", L"Nie udało się wykonać wybranej akcji"},
    {"ShutdownCancelled", L"Wyłączanie anulowane"},
    // Snapshots, the menus and the URL dialog.
    {"SnapshotFolderError", L"Nie można ustalić katalogu dla zdjęcia"},
    {"VisualizationSpectrum", L"Widmo"},
    {"VisualizationScope", L"Oscyloskop"},
    {"VisualizationSpectrometer", L"Spektrometr"},
    {"VisualizationVuMeter", L"Wskaźnik VU"},
    {"None", L"Brak"},
    {"Screen_Menu.MClearLastOpen", L"Kasuj listę"},
    {"UrlInvalid", L"Wprowadź poprawną ścieżkę pliku lub adres."},
    // The password dialog.
    {"PasswordSetError", L"Nie można ustawić hasła dla tego pliku."},
    {"PasswordSaveError", L"Błąd zapisu hasła!"},
    {"PasswordEncodingError", L"Hasło zawiera znak spoza strony kodowej Windows-1250."},
    {"PasswordOn", L"Hasło włączone"},
    {"PasswordOff", L"Hasło wyłączone"},
    {"PasswordOpenError", L"Błąd otwarcia pliku - hasło nie zostało zapisane."},
};

}  // namespace player_core::text_keys
