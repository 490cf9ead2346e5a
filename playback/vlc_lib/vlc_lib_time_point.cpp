// Display-time arithmetic: the library reports the media time a few times a second; the
// layer runs it on between reports at the playback rate.
#include <algorithm>

#include "playback/vlc_lib/vlc_lib_private.h"

namespace vlc_lib {

bool InterpolateTimePoint(const TimePoint& point, int64_t now_us, int64_t* time_us, double* position) {
  int64_t t = point.time_us;
  double p = point.position;
  if (point.system_date_us != kFrozenDate) {
    const int64_t elapsed_us = std::clamp<int64_t>(now_us - point.system_date_us, 0, kReportGapUs);
    t = point.time_us + static_cast<int64_t>(static_cast<double>(elapsed_us) * point.rate);
    if (point.length_us > 0) {
      t = std::min(t, point.length_us);
      p = static_cast<double>(t) / static_cast<double>(point.length_us);
    }
  }
  if (time_us != nullptr) *time_us = t;
  if (position != nullptr) *position = p;
  return true;
}

TimePoint AdvanceTimePoint(const TimePoint& previous, bool previous_valid, int64_t reported_us,
                           int64_t length_us, double rate, int64_t now_us) {
  TimePoint next;
  next.rate = rate;
  next.time_us = reported_us;
  next.length_us = length_us;
  next.system_date_us = now_us;
  next.position = previous_valid ? previous.position : 0.0;
  if (previous_valid && previous.system_date_us != kFrozenDate) {
    int64_t running_us = 0;
    InterpolateTimePoint(previous, now_us, &running_us, nullptr);
    // A report a little behind the running time is jitter of the library's clock, not a
    // jump: keep running from where the display already is.
    if (running_us > reported_us && running_us - reported_us <= kJitterUs) next.time_us = running_us;
  }
  if (length_us > 0) next.position = std::clamp(static_cast<double>(next.time_us) / static_cast<double>(length_us), 0.0, 1.0);
  return next;
}

}  // namespace vlc_lib
