// How the preview worker judges a frame that reached an armed capture, and when a capture
// ends. Pure.
#pragma once

#include <cstdint>

namespace player_core::preview_capture {

// A frame this far from an exact target (either way) still stands for it.
inline constexpr int64_t kTargetToleranceMs = 1500;
// A capture that took this long or longer is slow.
inline constexpr int64_t kSlowCaptureMs = 401;
// This many slow captures switch the media to time-only results.
inline constexpr int32_t kSlowCapturesToDegrade = 12;
// Without an acceptable frame, a capture ends once this much time has passed.
inline constexpr int64_t kGiveUpAfterMs = 4799;

struct FrameTimes {
  int64_t now_ms = -1;  // the player's media time for the frame; -1 when unknown
  int64_t target_ms = 0;
  bool start_valid = false;  // the player's time before the seek
  int64_t start_ms = 0;
  bool last_valid = false;   // the time of the previous accepted thumbnail
  int64_t last_ms = 0;
};

// Whether a usable frame may stand for an exact target: its time is known, near the target,
// and it is neither the picture from before the seek nor the previous thumbnail.
bool FrameFitsTarget(const FrameTimes& times);

enum class CaptureOutcome {
  Wait,           // keep the capture armed for the next frame
  FrameResult,    // the accepted frame answers the request
  NoFrameResult,  // the request is answered without a frame
  Degrade,        // time-only from now on; this request too is answered without a frame
};

struct CaptureTiming {
  int32_t slow_count = 0;     // consecutive slow captures of the media
  bool slow_counted = false;  // the running capture has been counted
  bool degraded = false;
};

// Decides what a frame arrival after `elapsed_ms` means; counts a slow capture once and
// updates `timing` (Degrade sets `degraded`).
CaptureOutcome DecideCapture(int64_t elapsed_ms, bool accepted, CaptureTiming& timing);

}  // namespace player_core::preview_capture
