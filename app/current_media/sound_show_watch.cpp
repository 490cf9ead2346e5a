/*
 * The first verdict other than kWait sets told_, and each later pass then answers kWait.
 */
#include "app/current_media/sound_show_watch.h"

namespace tl::app {

SoundShowVerdict SoundShowWatch::Next(const SoundShowFacts& facts) {
  // A 5000 ms media ending at 300 ms is cut short, though sound played; one of 2000 ms is not.
  const bool cutShort =
      facts.end_signalled && facts.played_ms < kFirstSecondMs && facts.length_ms > 2 * kFirstSecondMs;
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
