#include "app/current_media/sound_show_watch.h"

#include <algorithm>

namespace tl::app {

namespace {
constexpr int64_t kBarelyPlayedMs = 1000;
}  // namespace

SoundShowVerdict SoundShowWatch::Next(const SoundShowFacts& facts) {
  furthestMs_ = std::max(furthestMs_, facts.time_ms);
  const bool cutShort =
      facts.end_signalled && furthestMs_ < kBarelyPlayedMs && facts.length_ms > 2 * kBarelyPlayedMs;
  if (told_ || facts.ended || (facts.sound_played && !cutShort)) return SoundShowVerdict::kWait;
  if (facts.no_decoder) {
    told_ = true;
    return SoundShowVerdict::kNoDecoder;
  }
  if (facts.local && facts.end_signalled && facts.counted_played && !facts.picture_track) {
    told_ = true;
    return SoundShowVerdict::kNothingPlayed;
  }
  return SoundShowVerdict::kWait;
}

}  // namespace tl::app
