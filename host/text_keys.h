// The texts the SDL user-interface hosts show (message box, status line, URL dialog, media
// menu, file dialogs, playlist and radio panels). The hosts are not written yet; this is the
// list they address, checked against the shipped translation by tests/assets. The texts they
// share with the core, the platform services, the subtitle glue and the voice-over are
// those folders' own.
#pragma once

#include "core/text_keys.h"
#include "lector/text_keys.h"
#include "platform/text_keys.h"
#include "platform/keyed_text.h"
#include "subtitles/text_keys.h"

namespace tl::text_keys {

using KeyedText = player::platform::KeyedText;
namespace core_keys = player_core::text_keys;
namespace lector_keys = player_core::lector_text_keys;
namespace platform_keys = player::platform::text_keys;
namespace subtitle_keys = player::core::subtitle_services::text_keys;

// The first string is the constant's name without its leading k, the second the Polish wording.
// Changing a key here parts it from the entry of the shipped translation that the list is checked
// against.
inline constexpr KeyedText kBuffering{"Buffering", L"Czekam na dane…"};
inline constexpr KeyedText kOsdSetting{"OsdSetting", L"Ustawienia OSD"};
inline constexpr KeyedText kOpenUrlTitle{"OpenUrlTitle", L"Tolvane - Otwórz URL"};
inline constexpr KeyedText kPasswordTitle{"PasswordTitle", L"Hasło"};
// The wording sends the user to the receiving device, because that is where the loudness of a
// passthrough stream is set.
inline constexpr KeyedText kPassthroughVolumeControl{
    "PassthroughVolumeControl", L"Głośność passthrough reguluje urządzenie odbiorcze."};
inline constexpr KeyedText kNoVisualEffects{"NoVisualEffects", L"Brak dostępnych efektów"};
inline constexpr KeyedText kOpenSubNameMatch{"OpenSubNameMatch", L"dopasowanie po nazwie"};
inline constexpr KeyedText kSystemDefaultAudioOutput{"SystemDefaultAudioOutput", L"Domyślne urządzenie systemu"};
// Ends in three full stops, while kBuffering and kPlaylistLoading end in the single ellipsis
// character. The two are different strings, so evening them out is a change of text.
inline constexpr KeyedText kSubtitleChecking{"SubtitleChecking", L"Sprawdzanie napisów..."};
// Quotes the label "Wyjście audio" in its advice, so a new wording of that label has to be carried
// over here by hand.
inline constexpr KeyedText kAudioOutputUnavailable{
    "AudioOutputUnavailable",
    L"Nie można wybrać tego urządzenia audio. Otwórz ponownie Wyjście audio i wybierz dostępne urządzenie."};
inline constexpr KeyedText kPlaylistFileFilter{"PlaylistFileFilter", L"Listy odtwarzania"};
inline constexpr KeyedText kPlaylistSaveFilter{"PlaylistSaveFilter", L"Lista PLS"};
inline constexpr KeyedText kPlaylistImportBusy{"PlaylistImportBusy", L"Import playlisty jest zajęty."};
inline constexpr KeyedText kPlaylistLoadError{"PlaylistLoadError", L"Nie udało się wczytać playlisty"};
// For a playlist of which some was read; kPlaylistLoadError is the text for a load that failed as
// a whole.
inline constexpr KeyedText kPlaylistPartialReadError{
    "PlaylistPartialReadError", L"Nie udało się odczytać części playlisty."};
// Ends in a colon because the name the playlist was kept under has to follow it; a rewording must
// still end where that name can be added. kFormUnreadable is built the same way.
inline constexpr KeyedText kPlaylistKeptAside{"PlaylistKeptAside",
                                              L"Nie udało się wczytać playlisty. Zachowano ją jako:"};
inline constexpr KeyedText kPlaylistLoading{"PlaylistLoading", L"Wczytywanie listy…"};
inline constexpr KeyedText kFormUnreadable{"FormUnreadable", L"Nie można wczytać formularza programu:"};
inline constexpr KeyedText kRadioDownloadError{"RadioDownloadError", L"Nie udało się pobrać listy radia"};
inline constexpr KeyedText kRadioLoadError{"RadioLoadError", L"Nie udało się wczytać listy radia"};

// A constant declared above is not listed by itself: it has to be added here too, or a check that
// walks this array passes it by. Texts shared with other folders enter through the namespace
// aliases, so their wording is kept in one place and changed there.
inline constexpr KeyedText kHostTexts[] = {
    platform_keys::kConfirmYes, platform_keys::kConfirmNo, kBuffering, kOsdSetting, kOpenUrlTitle,
    kPasswordTitle, kPassthroughVolumeControl, core_keys::kNone, core_keys::kScreenMenuClearLastOpen,
    core_keys::kDisabled, kNoVisualEffects, kOpenSubNameMatch, kSystemDefaultAudioOutput,
    subtitle_keys::kPlayVideoFirst, subtitle_keys::kNoMediaFile, kSubtitleChecking,
    lector_keys::kSubtitleSelectError, subtitle_keys::kSubtitleLoadError, kAudioOutputUnavailable,
    kPlaylistFileFilter, kPlaylistSaveFilter, kPlaylistImportBusy, kPlaylistLoadError,
    kPlaylistPartialReadError, kPlaylistKeptAside, kPlaylistLoading, kRadioDownloadError, kRadioLoadError,
    kFormUnreadable,
};

}  // namespace tl::text_keys
