/*
 * Works out which time a panel shows and turns times into text. The PlayerState overload only
 * gathers fields into TimeInputs for the other one, whose TimeState then feeds BuildOsdTimeText.
 * Nothing is stored between calls.
 */
#include "core/time_presentation.h"

#include <algorithm>

#include "core/player_state.h"
#include "platform/locale_free_number.h"

namespace player::core::playback_presentation {
namespace {

constexpr int64_t kHourMs = 3600000;

std::wstring TwoDigits(int64_t value) { return player_core::FormatInteger(value, 2); }

}  // namespace

TimeState QueryLabelTimeState(const player_core::PlayerState& state, int64_t time, int64_t length) {
  return QueryLabelTimeState(TimeInputs{time, length, state.seek_chain_active, state.seek_chain_target_ms,
                                        state.resume_pending, state.resume_ms, state.resume_fraction});
}

TimeState QueryLabelTimeState(const TimeInputs& in) {
  int64_t shown = in.time;
  // A seek chain outranks a waiting resume; a negative target counts as none and lets the resume
  // be considered.
  if (in.seek_chain_active && in.seek_target >= 0) {
    shown = in.seek_target;
  } else if (in.resume_pending) {
    // A stored time outranks the fraction. With neither usable, the plain time stays.
    if (in.resume_time > 0) {
      // A stored resume point beyond the media's end is where the resume seek stops.
      shown = in.length > 0 ? std::min(in.resume_time, in.length) : in.resume_time;
    } else if (in.length > 0 && in.resume_fraction > 0.0f) {
      // A fraction of 0.25 in a 200000 ms media gives 50000. The product is taken in double
      // because float cannot hold long millisecond counts exactly.
      shown = static_cast<int64_t>(static_cast<double>(in.resume_fraction) * static_cast<double>(in.length));
    }
  }
  TimeState out;
  out.time = shown;
  out.length = std::max<int64_t>(in.length, 0);
  // Any 64-bit time may arrive here (the smallest one included): saturate, never overflow.
  out.remaining = shown <= 0 ? out.length : std::max<int64_t>(out.length - shown, 0);
  return out;
}

std::wstring FormatDuration(int64_t time, int64_t length) {
  const int64_t t = std::max<int64_t>(time, 0);
  const int64_t seconds = (t / 1000) % 60;
  // The length counts too, so the text keeps its form throughout a long media: 5 s into two hours
  // is "00:00:05", into three minutes "00:05".
  if (t < kHourMs && length < kHourMs) return TwoDigits(t / 60000) + L":" + TwoDigits(seconds);
  return FormatDurationFull(t);
}

std::wstring FormatDurationFull(int64_t time) {
  const int64_t t = std::max<int64_t>(time, 0);
  return TwoDigits(t / kHourMs) + L":" + TwoDigits((t / 60000) % 60) + L":" + TwoDigits((t / 1000) % 60);
}

int NormalizeTimeDisplayMode(int mode) { return mode >= 0 && mode <= 2 ? mode : 0; }

std::wstring BuildOsdTimeText(const TimeState& time, int mode, const std::wstring& clock) {
  // An unknown length gives the clock even in these modes.
  if (mode == 2 && time.length > 0) return FormatDurationFull(time.time);
  if (mode == 3 && time.length > 0) return FormatDurationFull(time.remaining);
  return clock;
}

}  // namespace player::core::playback_presentation
