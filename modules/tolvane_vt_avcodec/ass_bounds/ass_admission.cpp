#include "modules/tolvane_vt_avcodec/ass_bounds/ass_admission.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "modules/tolvane_vt_avcodec/ass_bounds/ass_limits.h"

namespace tl::vlc_plugins::ass {
namespace {

constexpr double kMillionths = 1e6;
constexpr int64_t kMaxActiveMillionths = static_cast<int64_t>(kMaxActiveArea * kMillionths);

int64_t SaturatedEnd(int64_t start, int64_t duration) {
  return start > std::numeric_limits<int64_t>::max() - duration ? std::numeric_limits<int64_t>::max()
                                                                 : start + duration;
}

}  // namespace

bool Admission::Within(size_t count, size_t glyphs, int64_t area) {
  return count <= kMaxActiveEvents && glyphs <= kMaxActiveGlyphs && area <= kMaxActiveMillionths;
}

bool Admission::Admit(const Event& event) {
  // Sent again after a seek back: libass keeps its one copy, but the block is what makes the
  // subpicture that shows it at its time, so it is handed over again and counts nothing more.
  if (taken_.count(event.read_order) != 0) return true;
  if (taken_.size() >= kMaxEvents || event.bytes > kMaxEventTextBytes - bytes_) return false;
  if (!(event.area >= 0 && event.area <= kMaxActiveArea)) return false;
  const bool shown = event.duration_ms > 0;
  Shown entry{event.start_ms, shown ? SaturatedEnd(event.start_ms, event.duration_ms) : event.start_ms,
              static_cast<int64_t>(std::ceil(event.area * kMillionths)), event.glyphs};
  if (shown) {
    const bool in_order = entry.start >= latest_start_;
    if (!(in_order ? FitsInOrder(entry) : FitsOutOfOrder(entry))) return false;
    by_start_.emplace(entry.start, entry);
    longest_ms_ = std::max(longest_ms_, entry.end - entry.start);
    if (in_order) latest_start_ = entry.start;
    if (entry.end > latest_start_) {
      active_.push(entry);
      active_glyphs_ += entry.glyphs;
      active_area_ += entry.area;
    }
  }
  taken_.insert(event.read_order);
  bytes_ += event.bytes;
  return true;
}

// At a start no taken event follows, the events shown are the taken ones not yet ended.
bool Admission::FitsInOrder(const Shown& shown) {
  while (!active_.empty() && active_.top().end <= shown.start) {
    active_glyphs_ -= active_.top().glyphs;
    active_area_ -= active_.top().area;
    active_.pop();
  }
  return Within(active_.size() + 1, active_glyphs_ + shown.glyphs, active_area_ + shown.area);
}

// Otherwise the sums change at every start of a taken event within this one's time: each
// such moment is checked.
bool Admission::FitsOutOfOrder(const Shown& shown) const {
  const int64_t earliest = shown.start < std::numeric_limits<int64_t>::min() + longest_ms_
                               ? std::numeric_limits<int64_t>::min()
                               : shown.start - longest_ms_;
  std::vector<Shown> meeting;
  size_t checked = 0;
  for (auto it = by_start_.lower_bound(earliest); it != by_start_.end() && it->first < shown.end; ++it) {
    if (++checked > kMaxChecked) return false;
    if (it->second.end > shown.start) meeting.push_back(it->second);
  }
  // `meeting` is in the order of start: sweep the moments in that order.
  std::priority_queue<Shown, std::vector<Shown>, EndsFirst> on;
  size_t glyphs = 0;
  int64_t area = 0;
  size_t next = 0;
  const auto at = [&](int64_t moment) {
    while (next < meeting.size() && meeting[next].start <= moment) {
      on.push(meeting[next]);
      glyphs += meeting[next].glyphs;
      area += meeting[next].area;
      ++next;
    }
    while (!on.empty() && on.top().end <= moment) {
      glyphs -= on.top().glyphs;
      area -= on.top().area;
      on.pop();
    }
    return Within(on.size() + 1, glyphs + shown.glyphs, area + shown.area);
  };
  if (!at(shown.start)) return false;
  for (const Shown& other : meeting) {
    if (other.start > shown.start && !at(other.start)) return false;
  }
  return true;
}

}  // namespace tl::vlc_plugins::ass
