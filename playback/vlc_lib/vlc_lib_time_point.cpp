// Display-time arithmetic: the library reports the media time a few times a second; the
// layer runs it on between reports at the playback rate.
#include <algorithm>

#include "playback/vlc_lib/vlc_lib_private.h"

namespace vlc_lib {

namespace {

// How far ahead of the library's last report the point may run at `rate`.
int64_t LeadUs(int64_t gap_us, double rate) {
  if (gap_us == kNoGap) return kNoGap;
  return std::max<int64_t>(kJitterUs, static_cast<int64_t>(static_cast<double>(gap_us) * std::max(rate, 0.0)));
}

}  // namespace

int64_t ReportGapUs(int64_t frame_us) {
  return std::max<int64_t>(kReportGapUs, frame_us <= 0 ? 0 : frame_us + frame_us / 2);
}

bool InterpolateTimePoint(const TimePoint& point, int64_t now_us, int64_t* time_us, double* position) {
  int64_t t = point.time_us;
  double p = point.position;
  if (point.system_date_us != kFrozenDate) {
    const int64_t elapsed_us = std::clamp<int64_t>(now_us - point.system_date_us, 0, point.gap_us);
    t = point.time_us + static_cast<int64_t>(static_cast<double>(elapsed_us) * point.rate);
    const int64_t lead_us = LeadUs(point.gap_us, point.rate);
    if (point.reported_us >= 0 && lead_us != kNoGap) t = std::min(t, std::max(point.time_us, point.reported_us + lead_us));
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
                           int64_t length_us, double rate, int64_t now_us, int64_t gap_us) {
  TimePoint next;
  next.rate = rate;
  next.time_us = reported_us;
  next.length_us = length_us;
  next.system_date_us = now_us;
  next.gap_us = gap_us;
  next.position = previous_valid ? previous.position : 0.0;
  if (previous_valid && previous.system_date_us != kFrozenDate) {
    int64_t running_us = 0;
    InterpolateTimePoint(previous, now_us, &running_us, nullptr);
    // A report a little behind the running time is jitter of the library's clock, or the
    // same report again while the pictures already read play out (the reader at the end of
    // a media of few pictures): keep running from where the display already is, never back.
    if (running_us > reported_us && running_us - reported_us <= LeadUs(gap_us, rate)) {
      next.time_us = running_us;
      next.reported_us = reported_us;
    }
  }
  if (length_us > 0) next.position = std::clamp(static_cast<double>(next.time_us) / static_cast<double>(length_us), 0.0, 1.0);
  return next;
}

}  // namespace vlc_lib
