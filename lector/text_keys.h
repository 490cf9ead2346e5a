// The text keys the voice-over looks up (presenter and jobs, through the copy of the text map
// each request carries), with their Polish texts. The voice-over is not written yet; this is
// the list it addresses, checked against the shipped translation by tests/assets.
#pragma once

#include <string_view>

namespace player_core::lector_text_keys {

struct KeyedText {
  std::string_view key;
  std::wstring_view polish;
};

// The account hint's key is not fixed by the voice-over's own description; "AiAccountHint" is
// the key the shipped translation carries for it.
inline constexpr std::string_view kAccountHintKey = "AiAccountHint";

inline constexpr KeyedText kLectorTexts[] = {
    {"AiAccountHint", L"Wpisz w ustawieniach adres e-mail i kod swojego konta Rozozi ZI."},
    {"PlayVideoFirst", L"Proszę najpierw włączyć film"},
    {"ChooseVoiceLanguage", L"Wybierz język lektora"},
    {"SubtitleSelectError", L"Nie udało się wybrać zewnętrznych napisów."},
    {"VoiceFileError", L"Problem z plikiem głosu"},
    {"AiAlreadyOwned", L"Posiadasz już tego Lektora - pobierz"},
    {"AiRestoreAudioError", L"Nie można przywrócić ścieżki audio zapisanej z lektorem."},
    {"UnknownError", L"Nieokreślony błąd..."},
    {"ConnectionError", L"Problem z połączeniem, spróbuj ponownie później..."},
    {"ConnectionError", L"Problem z połączeniem, spróbuj za chwilę..."},
    {"VoiceSampleTitle", L"Wczytaj próbkę głosu"},
    {"VoiceSampleTooLarge", L"Zbyt duży plik, nagraj maksymalnie 10 sekund"},
    {"AiWorking", L"AI pracuje - proszę czekać..."},
    {"AiAnalyzeSubtitles", L"AI: Analizowanie napisów, liczb, nazw własnych..."},
    {"AiSearchingServer", L"Wyszukiwanie serwera AI"},
    {"AiStartingServer", L"Uruchamiam serwer AI"},
    {"SoundOptimization", L"Optymalizacja dźwięku - proszę czekać..."},
    {"AiSelectSubtitlesFirst", L"Najpierw wybierz napisy do filmu."},
    {"AiReadLyrics", L"Czy lektor ma także czytać słowa piosenek?\r\nZalecamy wybranie „Nie”."},
    {"AiLyricsOnly", L"Po pominięciu słów piosenek nie zostały żadne kwestie do przeczytania."},
    {"AiConfirmSubtitles",
     L"Załadowaliśmy napisy do filmu, które przeczyta Rozozi ZI. Sprawdź, czy pasują do filmu.\r\n"
     L"(Uwaga: potwierdzenie wykorzysta jednego Rozozi ZI z Twojego konta.)"},
    {"NoAiVoices", L"Na koncie nie ma dostępnych Lektorów AI. Doładuj konto."},
    {"OutdatedVersion", L"Używasz nieaktualnej wersji Tolvanea, pobierz najnowszą"},
    {"LoginProblem", L"Problem z logowaniem, sprawdź adres e-mail i kod."},
    {"AiVoiceDownloaded", L"Plik Rozozi ZI pobrany"},
    {"AiExtractAudio", L"Wyodrębniam wybraną ścieżkę dźwiękową..."},
    {"AiAnalyzeMovie", L"Analizuję przeciętną głośność filmu..."},
    {"AiAnalyzeVoice", L"Analizuję poziom głosu lektora..."},
    {"AiMixAudio", L"Miksuję głos lektora z wybraną ścieżką dźwiękową..."},
    {"AiMuxAudio", L"Dodaję nową ścieżkę dźwiękową do pliku z filmem..."},
    {"Ready", L"Gotowe!"},
    {"ErrorPrefix", L"Błąd:"},
    {"FileWriteError", L"Błąd zapisu pliku!"},
    {"AiMovieWriteError", L"nie można zapisać gotowego filmu z lektorem"},
    {"AiVoiceWriteError", L"nie można zapisać pliku Rozozi ZI"},
    {"AiVoiceReplaceError", L"nie można zastąpić pliku Rozozi ZI"},
    {"AiTempMovieError", L"nie można utworzyć pliku tymczasowego filmu"},
    {"AiMovieAnalysisError", L"błąd analizy głośności filmu"},
    {"AiVoiceAnalysisError", L"błąd analizy głośności lektora"},
    {"AiMixError", L"błąd miksowania dźwięku"},
    {"AiMixBoundariesError", L"błąd miksowania dźwięku: nie można wyznaczyć granic części"},
    {"AiMixConcatError", L"błąd miksowania dźwięku: łączenie części AAC"},
    {"AiMixSegmentError", L"błąd miksowania dźwięku: część"},
    {"AiSubtitleUploadMissing", L"brak pliku napisów do wysłania"},
    {"AiVoiceUploadMissing", L"brak pliku głosu do wysłania"},
    {"SubtitleSrtOnly", L"Problem z napisami - obsługiwany jest tylko format SRT"},
    {"SubtitlePgsUnsupported", L"napisy w formacie PGS nie są obsługiwane - pobierz napisy w formacie SRT"},
    {"AiDiskSpaceError", L"Za mało miejsca na plik wynikowy. Brakujące miejsce:"},
    {"AiRemuxError", L"Błąd zapisu kontenera filmu"},
    {"EmailNotFound", L"Brak adresu e-mail w bazie"},
    {"ProblemPrefix", L"Problem: "},
};

}  // namespace player_core::lector_text_keys
