/*
 * Remember fills a short history of cues, LandIn picks from it those a seek lands in, and
 * TakeRepeat strikes each off when the demuxer delivers it too.
 */
#include "modules/tolvane_vt_avcodec/subtitle_text/subtitle_carry.h"

#include <algorithm>

namespace tl::vlc_plugins {

void SubtitleCarry::Remember(int64_t start, int64_t length, std::string_view bytes) {
  if (start <= 0 || length <= 0) return;
  const auto same = [&](const SubtitleCue& cue) { return cue.start == start && cue.bytes == bytes; };
  if (std::any_of(kept_.begin(), kept_.end(), same)) return;
  kept_.push_back({start, length, std::string(bytes)});
  if (kept_.size() > kKept) kept_.pop_front();
}

std::vector<SubtitleCue> SubtitleCarry::LandIn(int64_t target, int64_t delay) {
  repeated_.clear();
  for (const SubtitleCue& cue : kept_) {
    // A cue at 10 s lasting 2 s, with a delay of 0.5 s, matches targets from 10.5 s up to, not
    // including, 12.5 s.
    if (cue.start + delay <= target && target < cue.start + cue.length + delay) repeated_.push_back(cue);
  }
  return repeated_;
}

bool SubtitleCarry::TakeRepeat(int64_t start, std::string_view bytes) {
  const auto it = std::find_if(repeated_.begin(), repeated_.end(), [&](const SubtitleCue& cue) {
    return cue.start == start && cue.bytes == bytes;
  });
  if (it == repeated_.end()) return false;
  // Erased so that a second identical block returns false.
  repeated_.erase(it);
  return true;
}

}  // namespace tl::vlc_plugins
