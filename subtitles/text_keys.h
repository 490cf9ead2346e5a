// The text keys the subtitle glue and its host look up for the status line, with their Polish
// texts. The subtitle glue is not written yet; this is the list it addresses, checked against
// the shipped translation by tests/assets. "OpenSubSearching" stands three times: three
// places fall back on different Polish texts, and a translation gives all three one text.
#pragma once

#include <string_view>

namespace player::core::subtitle_services::text_keys {

struct KeyedText {
  std::string_view key;
  std::wstring_view polish;
};

inline constexpr KeyedText kSubtitleTexts[] = {
    {"OpenSubSearching", L"OpenSubtitles: wyszukiwanie..."},
    {"OpenSubSearching", L"OpenSubtitles: trwa pobieranie"},
    {"OpenSubSearching", L"NapiProjekt: wyszukiwanie napisów..."},
    {"PlayVideoFirst", L"Najpierw uruchom film"},
    {"ConnectionError", L"Problem z połączeniem, spróbuj ponownie później..."},
    {"NoMediaFile", L"Brak otwartego filmu"},
    {"NoSubtitlesUpload", L"Brak napisów do wysłania"},
    {"NapiNotFound", L"Nie znaleziono NapiProjektu"},
    {"SubtitleDownloaded", L"napisy pobrane"},
    {"SubtitleDownloaded", L"Napisy pobrane"},
    {"FileWriteError", L"Błąd zapisu do pliku!"},
    {"SubtitleLoadError", L"Nie udało się wczytać napisów"},
    {"SubtitleNotFound", L"Nie znaleziono napisów"},
    {"NoInternet", L"Brak połączenia z internetem!"},
    {"OpenSubFound", L"OpenSubtitles: znaleziono napisy!"},
    {"OpenSubNotFound", L"OpenSubtitles: nie znaleziono napisów!"},
    {"OpenSubDownloaded", L"OpenSubtitles: napisy pobrane!"},
};

}  // namespace player::core::subtitle_services::text_keys
