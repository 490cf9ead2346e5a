/*
 * Judges one frame arrival in two steps: first whether the frame's time fits the target, then what
 * that verdict and the elapsed time mean for the capture, with the slow count carried between
 * calls in `timing`.
 */
#include "playback/preview_capture_rules.h"

namespace player_core::preview_capture {

bool FrameFitsTarget(const FrameTimes& t) {
  if (t.now_ms < 0) return false;
  const int64_t distance = t.now_ms > t.target_ms ? t.now_ms - t.target_ms : t.target_ms - t.now_ms;
  if (distance > kTargetToleranceMs) return false;
  // The decoder still shows what it showed before the seek.
  if (t.start_valid && t.now_ms == t.start_ms && t.target_ms != t.start_ms) return false;
  // Still the previous thumbnail.
  if (t.last_valid && t.now_ms == t.last_ms && t.target_ms != t.last_ms) return false;
  return true;
}

CaptureOutcome DecideCapture(int64_t elapsed_ms, bool accepted, CaptureTiming& timing) {
  auto no_frame = [&] {
    // Without a frame, 4799 ms still waits and 4800 ms gives up, while a degraded media never
    // waits.
    if (timing.degraded || elapsed_ms > kGiveUpAfterMs) return CaptureOutcome::NoFrameResult;
    return CaptureOutcome::Wait;
  };
  if (elapsed_ms >= kSlowCaptureMs) {
    // Later frames of the same capture must not count again; the twelfth slow capture degrades
    // even with an accepted frame in hand.
    if (!timing.slow_counted) {
      ++timing.slow_count;
      timing.slow_counted = true;
    }
    if (timing.slow_count >= kSlowCapturesToDegrade) {
      timing.degraded = true;
      return CaptureOutcome::Degrade;
    }
    return accepted ? CaptureOutcome::FrameResult : no_frame();
  }
  if (accepted) {
    timing.slow_count = 0;
    return CaptureOutcome::FrameResult;
  }
  if (timing.slow_count >= kSlowCapturesToDegrade) {
    timing.degraded = true;
    return CaptureOutcome::Degrade;
  }
  return no_frame();
}

}  // namespace player_core::preview_capture
