// Time values and time texts of the panels: what the time label and the OSD time show,
// including where a seek chain or a resume is heading. Pure; main thread.
#pragma once

#include <cstdint>
#include <string>

namespace player_core {
struct PlayerState;
}

namespace player::core::playback_presentation {

// Milliseconds each.
struct TimeState {
  int64_t time = 0;
  int64_t length = 0;
  int64_t remaining = 0;

  bool operator==(const TimeState&) const = default;
};

struct TimeInputs {
  int64_t time = 0;    // ms
  int64_t length = 0;  // ms
  bool seek_chain_active = false;
  int64_t seek_target = 0;  // ms
  bool resume_pending = false;
  int64_t resume_time = 0;  // ms
  float resume_fraction = 0.0f;
};

// The time to show: a running seek chain's target, else a waiting resume target, else
// `time`. Length at least 0; remaining = length - shown time, at least 0.
TimeState QueryLabelTimeState(const player_core::PlayerState& state, int64_t time, int64_t length);
TimeState QueryLabelTimeState(const TimeInputs& inputs);

// "mm:ss" while both the time and the length are below an hour, else "hh:mm:ss"; a
// negative time counts as 0.
std::wstring FormatDuration(int64_t time, int64_t length);
// Always "hh:mm:ss"; a negative time counts as 0.
std::wstring FormatDurationFull(int64_t time);
// 0..2 unchanged, anything else 0.
int NormalizeTimeDisplayMode(int mode);
// Mode 2 (playback time) and 3 (remaining) with a known length give the full duration;
// everything else the clock text.
std::wstring BuildOsdTimeText(const TimeState& time, int mode, const std::wstring& clock);

}  // namespace player::core::playback_presentation
