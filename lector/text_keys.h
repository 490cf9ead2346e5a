// The texts the voice-over shows (presenter and jobs, through the copy of the text map each
// request carries), checked against the shipped translation by tests/assets. The texts it
// shares with the subtitle glue are the subtitle glue's.
#pragma once

#include <string_view>

#include "platform/keyed_text.h"
#include "subtitles/text_keys.h"

namespace player_core::lector_text_keys {

using KeyedText = player::platform::KeyedText;
namespace subtitle_keys = player::core::subtitle_services::text_keys;

// An entry pairs a lookup key with its Polish text. Code passes the whole entry to Text together
// with the request, so the wording can come from the text map that the request carries.
inline constexpr KeyedText kAiAccountHint{
    "AiAccountHint", L"Wpisz w ustawieniach adres e-mail i kod swojego konta Rozozi ZI."};
inline constexpr KeyedText kChooseVoiceLanguage{"ChooseVoiceLanguage", L"Wybierz język lektora"};
inline constexpr KeyedText kSubtitleSelectError{
    "SubtitleSelectError", L"Nie udało się wybrać zewnętrznych napisów."};
// Queued in red when the account check cannot build its form, even for a quiet check.
inline constexpr KeyedText kVoiceFileError{"VoiceFileError", L"Problem z plikiem głosu"};
// Queued in green by a check that is not quiet, when the service's reply counts the voice as
// owned.
inline constexpr KeyedText kAiAlreadyOwned{"AiAlreadyOwned", L"Posiadasz już tego Lektora - pobierz"};
inline constexpr KeyedText kAiRestoreAudioError{
    "AiRestoreAudioError", L"Nie można przywrócić ścieżki audio zapisanej z lektorem."};
// Stands in for the text of an unexpected exception in the account check; the exception's own
// words are not shown.
inline constexpr KeyedText kUnknownError{"UnknownError", L"Nieokreślony błąd..."};
inline constexpr KeyedText kVoiceSampleTitle{"VoiceSampleTitle", L"Wczytaj próbkę głosu"};
inline constexpr KeyedText kVoiceSampleTooLarge{
    "VoiceSampleTooLarge", L"Zbyt duży plik, nagraj maksymalnie 10 sekund"};
inline constexpr KeyedText kAiWorking{"AiWorking", L"AI pracuje - proszę czekać..."};
inline constexpr KeyedText kAiAnalyzeSubtitles{
    "AiAnalyzeSubtitles", L"AI: Analizowanie napisów, liczb, nazw własnych..."};
inline constexpr KeyedText kAiSearchingServer{"AiSearchingServer", L"Wyszukiwanie serwera AI"};
inline constexpr KeyedText kAiStartingServer{"AiStartingServer", L"Uruchamiam serwer AI"};
inline constexpr KeyedText kSoundOptimization{"SoundOptimization", L"Optymalizacja dźwięku - proszę czekać..."};
inline constexpr KeyedText kAiSelectSubtitlesFirst{"AiSelectSubtitlesFirst", L"Najpierw wybierz napisy do filmu."};
// The \r\n breaks the question into two lines and is part of the text.
inline constexpr KeyedText kAiReadLyrics{
    "AiReadLyrics", L"Czy lektor ma także czytać słowa piosenek?\r\nZalecamy wybranie „Nie”."};
inline constexpr KeyedText kAiLyricsOnly{
    "AiLyricsOnly", L"Po pominięciu słów piosenek nie zostały żadne kwestie do przeczytania."};
// The second line tells the user that confirming uses up one voice of the account, so a new
// wording has to keep that warning.
inline constexpr KeyedText kAiConfirmSubtitles{
    "AiConfirmSubtitles",
    L"Załadowaliśmy napisy do filmu, które przeczyta Rozozi ZI. Sprawdź, czy pasują do filmu.\r\n"
    L"(Uwaga: potwierdzenie wykorzysta jednego Rozozi ZI z Twojego konta.)"};
inline constexpr KeyedText kNoAiVoices{"NoAiVoices", L"Na koncie nie ma dostępnych Lektorów AI. Doładuj konto."};
inline constexpr KeyedText kOutdatedVersion{
    "OutdatedVersion", L"Używasz nieaktualnej wersji Tolvanea, pobierz najnowszą"};
inline constexpr KeyedText kLoginProblem{"LoginProblem", L"Problem z logowaniem, sprawdź adres e-mail i kod."};
// Queued by DeliverVoice as soon as the voice has arrived, before it is written or mixed.
inline constexpr KeyedText kAiVoiceDownloaded{"AiVoiceDownloaded", L"Plik Rozozi ZI pobrany"};
// This text and the four after it are the stages of InsertVoiceIntoMovieCopy, in the order it runs
// them: extraction, movie loudness, voice loudness, mix and mux.
inline constexpr KeyedText kAiExtractAudio{"AiExtractAudio", L"Wyodrębniam wybraną ścieżkę dźwiękową..."};
inline constexpr KeyedText kAiAnalyzeMovie{"AiAnalyzeMovie", L"Analizuję przeciętną głośność filmu..."};
inline constexpr KeyedText kAiAnalyzeVoice{"AiAnalyzeVoice", L"Analizuję poziom głosu lektora..."};
inline constexpr KeyedText kAiMixAudio{"AiMixAudio", L"Miksuję głos lektora z wybraną ścieżką dźwiękową..."};
inline constexpr KeyedText kAiMuxAudio{"AiMuxAudio", L"Dodaję nową ścieżkę dźwiękową do pliku z filmem..."};
// Queued after the new movie has been renamed into place and no cancel was seen.
inline constexpr KeyedText kReady{"Ready", L"Gotowe!"};
inline constexpr KeyedText kErrorPrefix{"ErrorPrefix", L"Błąd:"};
// Thrown when the finished temporary movie cannot be renamed to its final name.
inline constexpr KeyedText kAiMovieWriteError{"AiMovieWriteError", L"nie można zapisać gotowego filmu z lektorem"};
// Covers creating, writing and renaming the voice file, both for a voice played on its own and for
// one mixed into a movie.
inline constexpr KeyedText kAiVoiceWriteError{"AiVoiceWriteError", L"nie można zapisać pliku Rozozi ZI"};
// Belongs to a rebuild without insertion, where the voice already kept beside the movie could not
// be replaced.
inline constexpr KeyedText kAiVoiceReplaceError{"AiVoiceReplaceError", L"nie można zastąpić pliku Rozozi ZI"};
// Thrown for a work file, a part of the mix or the temporary movie that cannot be created.
inline constexpr KeyedText kAiTempMovieError{"AiTempMovieError", L"nie można utworzyć pliku tymczasowego filmu"};
inline constexpr KeyedText kAiMovieAnalysisError{"AiMovieAnalysisError", L"błąd analizy głośności filmu"};
// Shared by the two ways of delivery: level matching for a separate voice file and the loudness
// step of an insertion.
inline constexpr KeyedText kAiVoiceAnalysisError{"AiVoiceAnalysisError", L"błąd analizy głośności lektora"};
// The general failure of the mixing step. The three entries after it tell apart the stages of a
// mix made in parts: finding the boundaries, joining the parts and mixing one part.
inline constexpr KeyedText kAiMixError{"AiMixError", L"błąd miksowania dźwięku"};
inline constexpr KeyedText kAiMixBoundariesError{
    "AiMixBoundariesError", L"błąd miksowania dźwięku: nie można wyznaczyć granic części"};
inline constexpr KeyedText kAiMixConcatError{"AiMixConcatError", L"błąd miksowania dźwięku: łączenie części AAC"};
// A beginning only: MixSegmentErrorText adds a space and the part's number, such as "2/4".
inline constexpr KeyedText kAiMixSegmentError{"AiMixSegmentError", L"błąd miksowania dźwięku: część"};
inline constexpr KeyedText kAiSubtitleUploadMissing{"AiSubtitleUploadMissing", L"brak pliku napisów do wysłania"};
inline constexpr KeyedText kAiVoiceUploadMissing{"AiVoiceUploadMissing", L"brak pliku głosu do wysłania"};
inline constexpr KeyedText kSubtitleSrtOnly{
    "SubtitleSrtOnly", L"Problem z napisami - obsługiwany jest tylko format SRT"};
inline constexpr KeyedText kSubtitlePgsUnsupported{
    "SubtitlePgsUnsupported",
    L"napisy w formacie PGS nie są obsługiwane - pobierz napisy w formacie SRT"};
// Ends with a colon and no space, so whatever is appended has to bring its own space.
inline constexpr KeyedText kAiDiskSpaceError{
    "AiDiskSpaceError", L"Za mało miejsca na plik wynikowy. Brakujące miejsce:"};
// Shown in place of the library's own message, which goes to stderr.
inline constexpr KeyedText kAiRemuxError{"AiRemuxError", L"Błąd zapisu kontenera filmu"};
// Queued when the service answers the account check with a reply that starts with "nil".
inline constexpr KeyedText kEmailNotFound{"EmailNotFound", L"Brak adresu e-mail w bazie"};
// The space at the end is part of the text, because the account check joins the service's words
// directly to it. kErrorPrefix has no such space.
inline constexpr KeyedText kProblemPrefix{"ProblemPrefix", L"Problem: "};

// The account hint's key is not fixed by the voice-over's own description; "AiAccountHint" is
// the key the shipped translation carries for it.
inline constexpr std::string_view kAccountHintKey = kAiAccountHint.key;

// Holds the entries defined above and three shared ones: kPlayVideoFirst, kConnectionError and
// kFileWriteError. The list is kept by hand, so a new entry has to be added here too, or code that
// walks the array will miss it.
inline constexpr KeyedText kLectorTexts[] = {
    kAiAccountHint, subtitle_keys::kPlayVideoFirst, kChooseVoiceLanguage, kSubtitleSelectError,
    kVoiceFileError, kAiAlreadyOwned, kAiRestoreAudioError, kUnknownError, subtitle_keys::kConnectionError,
    kVoiceSampleTitle, kVoiceSampleTooLarge, kAiWorking, kAiAnalyzeSubtitles, kAiSearchingServer,
    kAiStartingServer, kSoundOptimization, kAiSelectSubtitlesFirst, kAiReadLyrics, kAiLyricsOnly,
    kAiConfirmSubtitles, kNoAiVoices, kOutdatedVersion, kLoginProblem, kAiVoiceDownloaded, kAiExtractAudio,
    kAiAnalyzeMovie, kAiAnalyzeVoice, kAiMixAudio, kAiMuxAudio, kReady, kErrorPrefix,
    subtitle_keys::kFileWriteError, kAiMovieWriteError, kAiVoiceWriteError, kAiVoiceReplaceError,
    kAiTempMovieError, kAiMovieAnalysisError, kAiVoiceAnalysisError, kAiMixError, kAiMixBoundariesError,
    kAiMixConcatError, kAiMixSegmentError, kAiSubtitleUploadMissing, kAiVoiceUploadMissing, kSubtitleSrtOnly,
    kSubtitlePgsUnsupported, kAiDiskSpaceError, kAiRemuxError, kEmailNotFound, kProblemPrefix,
};

}  // namespace player_core::lector_text_keys
