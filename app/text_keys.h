// The texts the application root shows (start-up hint, status texts of its commands,
// messages, the countdown and the playback information). The root is not written yet; this
// is the list it addresses, checked against the shipped translation by tests/assets. Most are
// the texts of the folders whose code the root drives, declared there.
#pragma once

#include "core/text_keys.h"
#include "host/text_keys.h"
#include "platform/text_keys.h"
#include "platform/keyed_text.h"
#include "settings/text_keys.h"
#include "subtitles/text_keys.h"

namespace tl::app::text_keys {

using KeyedText = player::platform::KeyedText;
namespace core_keys = player_core::text_keys;
namespace host_keys = tl::text_keys;
namespace platform_keys = player::platform::text_keys;
namespace settings_keys = player_setup::core::text_keys;
namespace subtitle_keys = player::core::subtitle_services::text_keys;

inline constexpr KeyedText kOpenMediaHint{"OpenMediaHint", L"Otwórz plik z menu lub przeciągnij go do okna."};
inline constexpr KeyedText kSnapshotReady{"SnapshotReady", L"Zrzut ekranu zapisany"};
inline constexpr KeyedText kSnapshotSaveError{"SnapshotSaveError", L"Nie udało się zapisać zdjęcia"};
inline constexpr KeyedText kMenuFile{"MenuFile", L"Plik"};
inline constexpr KeyedText kDecoderNoPicture{"DecoderNoPicture", L"Brak obrazu zgodnego z wybranym trybem dekodera w 10 s"};
// Followed by ": " and the codec's name where the file names it, else by ".".
inline constexpr KeyedText kVideoCodecUnsupported{"VideoCodecUnsupported", L"Nieobsługiwany kodek obrazu"};
inline constexpr KeyedText kVideoNotDecoded{"VideoNotDecoded", L"Nie można zdekodować obrazu"};
// Followed by ": " and the codec's name where the file names it, else by ".".
inline constexpr KeyedText kAudioCodecUnsupported{"AudioCodecUnsupported", L"Nieobsługiwany kodek dźwięku"};
// Why a local file did not play (unplayable_file.h).
inline constexpr KeyedText kFileMissing{"FileMissing", L"Nie ma takiego pliku."};
inline constexpr KeyedText kFileIsFolder{"FileIsFolder", L"To jest folder, a nie plik."};
inline constexpr KeyedText kListKindNotRead{"ListKindNotRead", L"Program nie odtwarza list tego rodzaju."};
inline constexpr KeyedText kMediaDamaged{"MediaDamaged", L"Plik jest uszkodzony albo nie zawiera nic, co program umie odtworzyć."};
inline constexpr KeyedText kPlaybackStalled{"PlaybackStalled", L"Odtwarzanie nie ruszyło w ciągu 10 s."};

inline constexpr KeyedText kAppTexts[] = {
    kOpenMediaHint, host_keys::kOsdSetting, settings_keys::kSettingsSaveError,
    settings_keys::kPolishAfterRestart, host_keys::kAudioOutputUnavailable, core_keys::kSnapshotFolderError,
    kSnapshotReady, kSnapshotSaveError, kMenuFile, core_keys::kSubtitleLabel, core_keys::kAfterShutdownAction,
    core_keys::kAfterHibernateAction, core_keys::kAfterSuspendAction, core_keys::kAfterLogoffAction,
    core_keys::kAfterMonitorAction, core_keys::kAfterClosePlayerAction, core_keys::kActionError,
    core_keys::kShutdownCancelled, core_keys::kInfoLabel, core_keys::kScreenMenuScreenMode,
    core_keys::kScreenMenuSoundMode, core_keys::kNoAudioTrack, core_keys::kTitleLabel, core_keys::kDisabled,
    core_keys::kBrightnessLabel, core_keys::kPasswordLocalOnly, core_keys::kPasswordReadError,
    host_keys::kPasswordTitle, subtitle_keys::kPlayVideoFirst, core_keys::kRadioStationUnavailable,
    core_keys::kPlaybackInterrupted, core_keys::kUrlOpenError, core_keys::kUrlInvalid,
    platform_keys::kPlaylistFolderTitle, subtitle_keys::kFileWriteError, core_keys::kFullScreen,
    core_keys::kWindowed, kDecoderNoPicture, kVideoCodecUnsupported, kVideoNotDecoded, kPlaybackStalled,
    kAudioCodecUnsupported, kFileMissing, kFileIsFolder, kListKindNotRead, kMediaDamaged,
};

}  // namespace tl::app::text_keys
