// The short texts commands show in the status line, and the failure text of a media
// that could not play. Texts come through the caller's lookup in the UI language, with
// the built-in Polish defaults. Pure; main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/menu_command.h"
#include "platform/keyed_text.h"

namespace player::core::playback_presentation {

// A text entry -> its text in the UI language, else its Polish text. The result stays valid
// at least until the next lookup; never null.
using TextLookup = std::function<const wchar_t*(const player::platform::KeyedText& text)>;

enum class PlaybackFeedback : int32_t {
  FullScreen = 0,
  Windowed = 1,
  ZoomIn = 2,
  ZoomOut = 3,
  Muted = 4,
  SoundOn = 5,
  AutoResumeOn = 6,
  AutoResumeOff = 7,
  RecentCleared = 8,
  VisualizationsOn = 9,
  VisualizationsOff = 10,
  TimeCurrentRemaining = 11,
  TimeClock = 12,
  TimeCurrentTotal = 13,
  OsdTimeOff = 14,
  OsdTimeClock = 15,
  OsdTimePlayback = 16,
  OsdTimeRemaining = 17,
};

// The first that applies: radio station, interrupted, network location, else the
// unreadable-file text.
std::wstring PlaybackFailureText(bool radio_station, bool interrupted, bool streaming_location,
                                 const TextLookup& text);
// MoveVideoUp..StretchVideoMore (the full-screen picture); empty for any other command.
std::wstring BuildVideoShortcutFeedback(player_core::MenuCommandKind command, const TextLookup& text);
// Empty for a value outside the table.
std::wstring BuildPlaybackFeedback(PlaybackFeedback feedback, const TextLookup& text);
// "Do przodu 5 s (12%)": whole seconds of the step (at least 1) and the target's share of
// the length (0 when unknown). Empty for a zero step.
std::wstring BuildSeekFeedback(int delta_ms, int64_t target_ms, int64_t length_ms, const TextLookup& text);
// "Proporcje: 16x9"; null or empty is the source aspect, "fill" the free one.
std::wstring BuildAspectFeedback(const char* aspect, const TextLookup& text);
// The feedback of choosing a time display mode of the time label or of the OSD time.
std::wstring BuildTimeModeFeedback(int mode, bool osd_time, const TextLookup& text);

}  // namespace player::core::playback_presentation
