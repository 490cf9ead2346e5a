// The texts the player core shows or hands to the root to show, each with the Polish text it
// falls back on: the keys a translation file's [Runtime] section (or, for "Screen_Menu."
// keys, its [Screen_Menu] section) must hold. tests/assets checks the shipped translation
// against every list of this kind.
#pragma once

#include "platform/keyed_text.h"

namespace player_core::text_keys {

using KeyedText = player::platform::KeyedText;

// Playback commands and their feedback.
inline constexpr KeyedText kMuted{"Muted", L"Wyciszono"};
// The mute command's status says "Wyciszono", the mute feedback of the status line
// "Wyciszenie"; a translation gives both its one "Muted" text.
inline constexpr KeyedText kMutedFeedback{"Muted", L"Wyciszenie"};
// Many literals from here on hold Polish letters outside ASCII, so the compiler must read this
// header in the encoding it is saved in; otherwise the fallbacks are garbled while the ASCII keys
// still match.
inline constexpr KeyedText kSoundOn{"SoundOn", L"Dźwięk włączony"};
inline constexpr KeyedText kPaused{"Paused", L"Pauza"};
inline constexpr KeyedText kPlaying{"Playing", L"Odtwarzanie"};
inline constexpr KeyedText kStop{"Stop", L"Stop"};
// This label and the next two hold neither a colon nor a placeholder, so any value beside them
// must be added by the code that shows them.
inline constexpr KeyedText kVolumeLabel{"VolumeLabel", L"Głośność"};
inline constexpr KeyedText kSpeedLabel{"SpeedLabel", L"Prędkość"};
inline constexpr KeyedText kSubtitleLabel{"SubtitleLabel", L"Napisy"};
inline constexpr KeyedText kRepeat{"Repeat", L"Powtarzanie"};
// Lower case and neuter, agreeing with the kRepeat text "Powtarzanie"; a translation should suit a
// place after a label rather than the start of a sentence.
inline constexpr KeyedText kDisabled{"Disabled", L"wyłączone"};
inline constexpr KeyedText kRepeatFragmentUnavailable{
    "RepeatFragmentUnavailable", L"Powtarzanie fragmentu jest niedostępne"};
// By its wording the end must lie after the start, so equal marks, such as 5 s and 5 s, are
// covered as well as reversed ones.
inline constexpr KeyedText kRepeatFragmentInvalidEnd{
    "RepeatFragmentInvalidEnd", L"Koniec fragmentu musi być późniejszy niż początek"};
inline constexpr KeyedText kPasswordLocalOnly{
    "PasswordLocalOnly", L"Hasło można ustawić tylko dla plików lokalnych."};
inline constexpr KeyedText kBrightnessLabel{"BrightnessLabel", L"Jasność"};
inline constexpr KeyedText kFullScreen{"FullScreen", L"Pełny ekran"};
inline constexpr KeyedText kWindowed{"Windowed", L"Tryb okienkowy"};
inline constexpr KeyedText kZoomIn{"ZoomIn", L"Powiększenie"};
inline constexpr KeyedText kZoomOut{"ZoomOut", L"Pomniejszenie"};
inline constexpr KeyedText kAutoResumeOn{"AutoResumeOn", L"AutoResume włączone"};
inline constexpr KeyedText kAutoResumeOff{"AutoResumeOff", L"AutoResume wyłączone"};
// Worded as a finished act, while kScreenMenuClearLastOpen is worded as a command; the two are not
// interchangeable.
inline constexpr KeyedText kRecentCleared{"RecentCleared", L"Lista ostatnio otwartych wyczyszczona"};
inline constexpr KeyedText kVisualizationsOn{"VisualizationsOn", L"Wizualizacje włączone"};
inline constexpr KeyedText kVisualizationsOff{"VisualizationsOff", L"Wizualizacje wyłączone"};
inline constexpr KeyedText kTimeCurrentRemaining{"TimeCurrentRemaining", L"Czas: aktualny / pozostały"};
inline constexpr KeyedText kTimeClock{"TimeClock", L"Czas: zegar"};
inline constexpr KeyedText kTimeCurrentTotal{"TimeCurrentTotal", L"Czas: aktualny / całość"};
// The words before the colon are part of each of the four OSD texts, so a translation must repeat
// them. They tell these messages from the "Czas:" group above, which has a clock text too.
inline constexpr KeyedText kOsdTimeOff{"OsdTimeOff", L"Czas OSD: wyłączony"};
inline constexpr KeyedText kOsdTimeClock{"OsdTimeClock", L"Czas OSD: zegar"};
// This text and the next correspond to modes 2 and 3 of BuildOsdTimeText, which still gives the
// clock while the length is 0.
inline constexpr KeyedText kOsdTimePlayback{"OsdTimePlayback", L"Czas OSD: czas odtwarzania"};
inline constexpr KeyedText kOsdTimeRemaining{"OsdTimeRemaining", L"Czas OSD: pozostały czas"};
inline constexpr KeyedText kVideoMoveUp{"VideoMoveUp", L"Obraz: w górę"};
inline constexpr KeyedText kVideoMoveDown{"VideoMoveDown", L"Obraz: w dół"};
inline constexpr KeyedText kVideoMoveRight{"VideoMoveRight", L"Obraz: w prawo"};
inline constexpr KeyedText kVideoMoveLeft{"VideoMoveLeft", L"Obraz: w lewo"};
// Both stretch texts name the vertical direction, so stretching along the other axis would need
// keys of its own.
inline constexpr KeyedText kVideoStretchLess{"VideoStretchLess", L"Obraz: zmniejszanie w pionie"};
inline constexpr KeyedText kVideoStretchMore{"VideoStretchMore", L"Obraz: rozciąganie w pionie"};
inline constexpr KeyedText kSeekBackward{"SeekBackward", L"Do tyłu"};
inline constexpr KeyedText kSeekForward{"SeekForward", L"Do przodu"};
// This and kAspectCustom are plural adjectives agreeing with kAspectLabel, "Proporcje"; in a
// translation they must follow the noun chosen there.
inline constexpr KeyedText kAspectOriginal{"AspectOriginal", L"Oryginalne"};
inline constexpr KeyedText kAspectCustom{"AspectCustom", L"Dowolne"};
inline constexpr KeyedText kAspectLabel{"AspectLabel", L"Proporcje"};
// Playback failures.
inline constexpr KeyedText kRadioStationUnavailable{"RadioStationUnavailable", L"Stacja radiowa jest niedostępna."};
inline constexpr KeyedText kPlaybackInterrupted{"PlaybackInterrupted", L"Odtwarzanie zostało przerwane."};
inline constexpr KeyedText kUrlOpenError{"UrlOpenError", L"Nie można otworzyć adresu URL."};
// The key speaks of a password, but the text says that the file cannot be read; a translation
// should keep that sense.
inline constexpr KeyedText kPasswordReadError{"PasswordReadError", L"Nie można odczytać pliku."};
// The playback information text.
inline constexpr KeyedText kInfoLabel{"InfoLabel", L"Informacje"};
// The prefix before the dot places the text in the [Screen_Menu] section; without it the key would
// belong to [Runtime].
inline constexpr KeyedText kScreenMenuScreenMode{"Screen_Menu.MScreenMode", L"Obraz"};
inline constexpr KeyedText kScreenMenuSoundMode{"Screen_Menu.MSoundMode", L"Dźwięk"};
// Lower case like kDisabled: it reads as a value, not as a heading.
inline constexpr KeyedText kNoAudioTrack{"NoAudioTrack", L"brak ścieżki audio"};
inline constexpr KeyedText kTitleLabel{"TitleLabel", L"Tytuł"};
// After-playback actions and the countdown.
inline constexpr KeyedText kAfterShutdownAction{"AfterShutdownAction", L"Wyłącz komputer"};
inline constexpr KeyedText kAfterHibernateAction{"AfterHibernateAction", L"Hibernacja"};
inline constexpr KeyedText kAfterSuspendAction{"AfterSuspendAction", L"Uśpij"};
inline constexpr KeyedText kAfterLogoffAction{"AfterLogoffAction", L"Wyloguj"};
inline constexpr KeyedText kAfterMonitorAction{"AfterMonitorAction", L"Wyłącz monitor"};
// The program's name is inside the text, so renaming the program means changing this fallback and
// its translations.
inline constexpr KeyedText kAfterClosePlayerAction{"AfterClosePlayerAction", L"Zamknij Tolvane"};
inline constexpr KeyedText kActionError{"ActionError", L"Nie udało się wykonać wybranej akcji"};
inline constexpr KeyedText kShutdownCancelled{"ShutdownCancelled", L"Wyłączanie anulowane"};
// Snapshots, the menus and the URL dialog.
inline constexpr KeyedText kSnapshotFolderError{"SnapshotFolderError", L"Nie można ustalić katalogu dla zdjęcia"};
inline constexpr KeyedText kVisualizationSpectrum{"VisualizationSpectrum", L"Widmo"};
inline constexpr KeyedText kVisualizationScope{"VisualizationScope", L"Oscyloskop"};
inline constexpr KeyedText kVisualizationSpectrometer{"VisualizationSpectrometer", L"Spektrometr"};
inline constexpr KeyedText kVisualizationVuMeter{"VisualizationVuMeter", L"Wskaźnik VU"};
// A general key: all its uses share one translated word, so a place that needs another grammatical
// form needs its own key.
inline constexpr KeyedText kNone{"None", L"Brak"};
inline constexpr KeyedText kScreenMenuClearLastOpen{"Screen_Menu.MClearLastOpen", L"Kasuj listę"};
// Names both a file path and an address, so it fits either kind of bad input, whereas
// kUrlOpenError speaks of a URL alone.
inline constexpr KeyedText kUrlInvalid{"UrlInvalid", L"Wprowadź poprawną ścieżkę pliku lub adres."};
// The password dialog.
inline constexpr KeyedText kPasswordSetError{"PasswordSetError", L"Nie można ustawić hasła dla tego pliku."};
inline constexpr KeyedText kPasswordSaveError{"PasswordSaveError", L"Błąd zapisu hasła!"};
// Tells the user the code page: a Cyrillic letter, for example, has no Windows-1250 form. If the
// password encoding changes, this text and its translations must change too.
inline constexpr KeyedText kPasswordEncodingError{
    "PasswordEncodingError", L"Hasło zawiera znak spoza strony kodowej Windows-1250."};
inline constexpr KeyedText kPasswordOn{"PasswordOn", L"Hasło włączone"};
inline constexpr KeyedText kPasswordOff{"PasswordOff", L"Hasło wyłączone"};
// Also states that the password was not saved, so it is true only where nothing has been stored
// yet.
inline constexpr KeyedText kPasswordOpenError{
    "PasswordOpenError", L"Błąd otwarcia pliku - hasło nie zostało zapisane."};

// Holds every constant above, because the check of the translations works from lists like this
// one: a text left out would still compile and show its fallback, but a translation lacking its
// key would go unnoticed. The key "Muted" occurs twice, through kMuted and kMutedFeedback, so a
// repeated key is no error.
inline constexpr KeyedText kCoreTexts[] = {
    kMuted, kMutedFeedback, kSoundOn, kPaused, kPlaying, kStop, kVolumeLabel, kSpeedLabel, kSubtitleLabel,
    kRepeat, kDisabled, kRepeatFragmentUnavailable, kRepeatFragmentInvalidEnd, kPasswordLocalOnly,
    kBrightnessLabel, kFullScreen, kWindowed, kZoomIn, kZoomOut, kAutoResumeOn, kAutoResumeOff, kRecentCleared,
    kVisualizationsOn, kVisualizationsOff, kTimeCurrentRemaining, kTimeClock, kTimeCurrentTotal, kOsdTimeOff,
    kOsdTimeClock, kOsdTimePlayback, kOsdTimeRemaining, kVideoMoveUp, kVideoMoveDown, kVideoMoveRight,
    kVideoMoveLeft, kVideoStretchLess, kVideoStretchMore, kSeekBackward, kSeekForward, kAspectOriginal,
    kAspectCustom, kAspectLabel, kRadioStationUnavailable, kPlaybackInterrupted, kUrlOpenError,
    kPasswordReadError, kInfoLabel, kScreenMenuScreenMode, kScreenMenuSoundMode, kNoAudioTrack, kTitleLabel,
    kAfterShutdownAction, kAfterHibernateAction, kAfterSuspendAction, kAfterLogoffAction, kAfterMonitorAction,
    kAfterClosePlayerAction, kActionError, kShutdownCancelled, kSnapshotFolderError, kVisualizationSpectrum,
    kVisualizationScope, kVisualizationSpectrometer, kVisualizationVuMeter, kNone, kScreenMenuClearLastOpen,
    kUrlInvalid, kPasswordSetError, kPasswordSaveError, kPasswordEncodingError, kPasswordOn, kPasswordOff,
    kPasswordOpenError,
};

}  // namespace player_core::text_keys
