/*
 * Caps the frame loop's wait by what moves or plays, and picks the nearest future deadline.
 */
#include "app/pass_pacing.h"

#include <algorithm>

namespace tl::app {

uint32_t PassPacing::WaitMs(uint64_t nowMs, const PassDue& due) {
  if (due.moving) return kMovingMs;
  const uint32_t longest = due.playing ? kPlayingMs : kRestMs;
  // Covers 0 (no timer) too, and keeps the unsigned subtraction below from wrapping.
  if (due.nextDueMs <= nowMs) return longest;
  return static_cast<uint32_t>(std::min<uint64_t>(due.nextDueMs - nowMs, longest));
}

uint64_t EarliestAfter(uint64_t nowMs, std::initializer_list<uint64_t> deadlines) {
  uint64_t earliest = 0;
  for (const uint64_t d : deadlines) {
    // At 100, deadlines 0, 150 and 120 give 120.
    if (d > nowMs && (earliest == 0 || d < earliest)) earliest = d;
  }
  return earliest;
}

}  // namespace tl::app
