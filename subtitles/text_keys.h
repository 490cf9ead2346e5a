// The texts the subtitle glue and its host show in the status line, checked against the
// shipped translation by tests/assets. The voice-over, the hosts and the root show some of them too and take
// them from here. A key may fall back on different Polish texts where it is shown in
// different places ("OpenSubSearching" three ways); a translation gives them all one text.
#pragma once

#include "platform/keyed_text.h"

namespace player::core::subtitle_services::text_keys {

using KeyedText = player::platform::KeyedText;

inline constexpr KeyedText kOpenSubSearching{"OpenSubSearching", L"OpenSubtitles: wyszukiwanie..."};
inline constexpr KeyedText kOpenSubDownloading{"OpenSubSearching", L"OpenSubtitles: trwa pobieranie"};
inline constexpr KeyedText kNapiSearching{"OpenSubSearching", L"NapiProjekt: wyszukiwanie napisów..."};
inline constexpr KeyedText kPlayVideoFirst{"PlayVideoFirst", L"Najpierw otwórz film."};
inline constexpr KeyedText kConnectionError{
    "ConnectionError", L"Problem z połączeniem, spróbuj ponownie później..."};
inline constexpr KeyedText kNoMediaFile{"NoMediaFile", L"Brak otwartego filmu"};
inline constexpr KeyedText kNoSubtitlesUpload{"NoSubtitlesUpload", L"Brak napisów do wysłania"};
inline constexpr KeyedText kNapiNotFound{"NapiNotFound", L"Nie znaleziono NapiProjektu"};
inline constexpr KeyedText kSubtitleDownloaded{"SubtitleDownloaded", L"Napisy pobrane"};
inline constexpr KeyedText kSubtitleDownloadedNotice{"SubtitleDownloaded", L"napisy pobrane"};
inline constexpr KeyedText kFileWriteError{"FileWriteError", L"Błąd zapisu do pliku!"};
inline constexpr KeyedText kSubtitleLoadError{"SubtitleLoadError", L"Nie udało się wczytać napisów"};
inline constexpr KeyedText kSubtitleNotFound{"SubtitleNotFound", L"Nie znaleziono napisów"};
inline constexpr KeyedText kNoInternet{"NoInternet", L"Brak połączenia z internetem!"};
inline constexpr KeyedText kOpenSubFound{"OpenSubFound", L"OpenSubtitles: znaleziono napisy!"};
inline constexpr KeyedText kOpenSubNotFound{"OpenSubNotFound", L"OpenSubtitles: nie znaleziono napisów!"};
inline constexpr KeyedText kOpenSubDownloaded{"OpenSubDownloaded", L"OpenSubtitles: napisy pobrane!"};

inline constexpr KeyedText kSubtitleTexts[] = {
    kOpenSubSearching,   kOpenSubDownloading, kNapiSearching,  kPlayVideoFirst,
    kConnectionError,    kNoMediaFile,        kNoSubtitlesUpload, kNapiNotFound,
    kSubtitleDownloadedNotice, kSubtitleDownloaded, kFileWriteError, kSubtitleLoadError,
    kSubtitleNotFound,   kNoInternet,         kOpenSubFound,   kOpenSubNotFound,
    kOpenSubDownloaded,
};

}  // namespace player::core::subtitle_services::text_keys
