#include "core/playback_feedback.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "platform/locale_free_number.h"

namespace player::core::playback_presentation {
namespace {

struct KeyedText {
  const char* key;
  const wchar_t* polish;
};

// Indexed by PlaybackFeedback.
constexpr KeyedText kFeedbackTexts[] = {
    {"FullScreen", L"Pełny ekran"},
    {"Windowed", L"Tryb okienkowy"},
    {"ZoomIn", L"Powiększenie"},
    {"ZoomOut", L"Pomniejszenie"},
    {"Muted", L"Wyciszenie"},
    {"SoundOn", L"Dźwięk włączony"},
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
};

// Indexed by shortcut - 5.
constexpr KeyedText kVideoShortcutTexts[] = {
    {"VideoMoveUp", L"Obraz: w górę"},
    {"VideoMoveDown", L"Obraz: w dół"},
    {"VideoMoveRight", L"Obraz: w prawo"},
    {"VideoMoveLeft", L"Obraz: w lewo"},
    {"VideoStretchLess", L"Obraz: zmniejszanie w pionie"},
    {"VideoStretchMore", L"Obraz: rozciąganie w pionie"},
};

std::wstring Lookup(const TextLookup& text, const KeyedText& entry) {
  const wchar_t* found = text ? text(entry.key, entry.polish) : nullptr;
  return found != nullptr ? std::wstring(found) : std::wstring(entry.polish);
}

// target x 100 / length, truncated, without overflowing for any length.
int64_t Percent(int64_t target, int64_t length) {
  target = std::clamp<int64_t>(target, 0, length);
  if (length <= std::numeric_limits<int64_t>::max() / 100) return target * 100 / length;
  return static_cast<int64_t>(static_cast<long double>(target) * 100.0L / static_cast<long double>(length));
}

}  // namespace

std::wstring PlaybackFailureText(bool radio_station, bool interrupted, bool streaming_location,
                                 const TextLookup& text) {
  if (radio_station) return Lookup(text, {"RadioStationUnavailable", L"Stacja radiowa jest niedostępna."});
  if (interrupted) return Lookup(text, {"PlaybackInterrupted", L"Odtwarzanie zostało przerwane."});
  if (streaming_location) return Lookup(text, {"UrlOpenError", L"Nie można otworzyć adresu URL."});
  return Lookup(text, {"PasswordReadError", L"Nie można odczytać pliku."});
}

std::wstring BuildVideoShortcutFeedback(player_core::PlayerShortcut shortcut, const TextLookup& text) {
  const int32_t index = static_cast<int32_t>(shortcut) - 5;
  if (index < 0 || index >= static_cast<int32_t>(std::size(kVideoShortcutTexts))) return std::wstring();
  return Lookup(text, kVideoShortcutTexts[index]);
}

std::wstring BuildPlaybackFeedback(PlaybackFeedback feedback, const TextLookup& text) {
  const int32_t index = static_cast<int32_t>(feedback);
  if (index < 0 || index >= static_cast<int32_t>(std::size(kFeedbackTexts))) return std::wstring();
  return Lookup(text, kFeedbackTexts[index]);
}

std::wstring BuildSeekFeedback(int delta_ms, int64_t target_ms, int64_t length_ms, const TextLookup& text) {
  if (delta_ms == 0) return std::wstring();
  const int64_t magnitude = std::llabs(static_cast<int64_t>(delta_ms));
  const int64_t seconds = std::max<int64_t>((magnitude + 500) / 1000, 1);  // halves round up
  const int64_t percent = length_ms < 1 ? 0 : Percent(target_ms, length_ms);
  const std::wstring label = delta_ms < 0 ? Lookup(text, {"SeekBackward", L"Do tyłu"})
                                          : Lookup(text, {"SeekForward", L"Do przodu"});
  return label + L" " + player_core::FormatInteger(seconds) + L" s (" + player_core::FormatInteger(percent) +
         L"%)";
}

std::wstring BuildAspectFeedback(const char* aspect, const TextLookup& text) {
  std::wstring value;
  if (aspect == nullptr || *aspect == '\0') {
    value = Lookup(text, {"AspectOriginal", L"Oryginalne"});
  } else if (std::string_view(aspect) == "fill") {
    value = Lookup(text, {"AspectCustom", L"Dowolne"});
  } else {
    for (const char* c = aspect; *c != '\0'; ++c) value.push_back(*c == ':' ? L'x' : static_cast<wchar_t>(static_cast<unsigned char>(*c)));
  }
  return Lookup(text, {"AspectLabel", L"Proporcje"}) + L": " + value;
}

std::wstring BuildTimeModeFeedback(int mode, bool osd_time, const TextLookup& text) {
  PlaybackFeedback feedback;
  if (osd_time) {
    feedback = mode == 1   ? PlaybackFeedback::OsdTimeClock
               : mode == 2 ? PlaybackFeedback::OsdTimePlayback
               : mode == 3 ? PlaybackFeedback::OsdTimeRemaining
                           : PlaybackFeedback::OsdTimeOff;
  } else {
    feedback = mode == 1   ? PlaybackFeedback::TimeCurrentRemaining
               : mode == 2 ? PlaybackFeedback::TimeClock
                           : PlaybackFeedback::TimeCurrentTotal;
  }
  return BuildPlaybackFeedback(feedback, text);
}

}  // namespace player::core::playback_presentation
