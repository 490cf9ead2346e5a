/*
 * Builds the short status texts from tables of keyed entries and a few composed strings. Each text
 * goes through one lookup helper, which falls back to the entry's built-in Polish text, so an
 * empty lookup still gives readable output. The two tables are read by numeric position, so their
 * order must follow the enums that index them. Nothing is kept between calls.
 */
#include "core/playback_feedback.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "core/text_keys.h"
#include "platform/locale_free_number.h"

namespace player::core::playback_presentation {
namespace {

using player::platform::KeyedText;
namespace keys = player_core::text_keys;

// Indexed by PlaybackFeedback.
constexpr KeyedText kFeedbackTexts[] = {
    keys::kFullScreen, keys::kWindowed, keys::kZoomIn, keys::kZoomOut, keys::kMutedFeedback, keys::kSoundOn,
    keys::kAutoResumeOn, keys::kAutoResumeOff, keys::kRecentCleared, keys::kVisualizationsOn,
    keys::kVisualizationsOff, keys::kTimeCurrentRemaining, keys::kTimeClock, keys::kTimeCurrentTotal,
    keys::kOsdTimeOff, keys::kOsdTimeClock, keys::kOsdTimePlayback, keys::kOsdTimeRemaining,
};

// Indexed by shortcut - 5.
constexpr KeyedText kVideoShortcutTexts[] = {
    keys::kVideoMoveUp,   keys::kVideoMoveDown,     keys::kVideoMoveRight,
    keys::kVideoMoveLeft, keys::kVideoStretchLess, keys::kVideoStretchMore,
};

// The found text is copied at once because the lookup's pointer is only promised to last until the
// next lookup, and callers here combine several.
std::wstring Lookup(const TextLookup& text, const KeyedText& entry) {
  const wchar_t* found = text ? text(entry) : nullptr;
  return found != nullptr ? std::wstring(found) : std::wstring(entry.polish);
}

// target x 100 / length, truncated, without overflowing for any length.
int64_t Percent(int64_t target, int64_t length) {
  // Needs a length of at least 1, which the caller checks: 0 would divide by zero. The clamp keeps
  // the result within 0..100 when the target lies outside the media.
  target = std::clamp<int64_t>(target, 0, length);
  if (length <= std::numeric_limits<int64_t>::max() / 100) return target * 100 / length;
  // For lengths where target * 100 could overflow, floating point gives up a little precision
  // instead.
  return static_cast<int64_t>(static_cast<long double>(target) * 100.0L / static_cast<long double>(length));
}

}  // namespace

std::wstring PlaybackFailureText(bool radio_station, bool interrupted, bool streaming_location,
                                 const TextLookup& text) {
  if (radio_station) return Lookup(text, keys::kRadioStationUnavailable);
  if (interrupted) return Lookup(text, keys::kPlaybackInterrupted);
  if (streaming_location) return Lookup(text, keys::kUrlOpenError);
  return Lookup(text, keys::kPasswordReadError);
}

std::wstring BuildVideoShortcutFeedback(player_core::MenuCommandKind command, const TextLookup& text) {
  // Relies on the six video commands being consecutive from MoveVideoUp and in the table's order;
  // a command inserted between them would shift the texts.
  const int32_t index =
      static_cast<int32_t>(command) - static_cast<int32_t>(player_core::MenuCommandKind::MoveVideoUp);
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
  // Widened before taking the absolute value, since the lowest int has no positive counterpart in
  // int.
  const int64_t magnitude = std::llabs(static_cast<int64_t>(delta_ms));
  // 1500 ms gives 2000 / 1000 = 2 s; 400 ms gives 900 / 1000 = 0, which is raised to 1.
  const int64_t seconds = std::max<int64_t>((magnitude + 500) / 1000, 1);  // halves round up
  const int64_t percent = length_ms < 1 ? 0 : Percent(target_ms, length_ms);
  const std::wstring label = delta_ms < 0 ? Lookup(text, keys::kSeekBackward)
                                          : Lookup(text, keys::kSeekForward);
  return label + L" " + player_core::FormatInteger(seconds) + L" s (" + player_core::FormatInteger(percent) +
         L"%)";
}

std::wstring BuildAspectFeedback(const char* aspect, const TextLookup& text) {
  std::wstring value;
  if (aspect == nullptr || *aspect == '\0') {
    value = Lookup(text, keys::kAspectOriginal);
  } else if (std::string_view(aspect) == "fill") {
    value = Lookup(text, keys::kAspectCustom);
  } else {
    // "16:9" becomes "16x9". Going through unsigned char keeps bytes above 127 from turning
    // negative and widening to a wrong character.
    for (const char* c = aspect; *c != '\0'; ++c) value.push_back(*c == ':' ? L'x' : static_cast<wchar_t>(static_cast<unsigned char>(*c)));
  }
  return Lookup(text, keys::kAspectLabel) + L": " + value;
}

std::wstring BuildTimeModeFeedback(int mode, bool osd_time, const TextLookup& text) {
  PlaybackFeedback feedback;
  // The same number means different things in the two sets: mode 1 is the clock for the OSD, but
  // current and remaining time for the label, whose clock is mode 2. Unlisted values fall to off
  // for the OSD and to current and total for the label.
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
