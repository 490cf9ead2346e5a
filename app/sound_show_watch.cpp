/*
 * Turns the facts of each look into a verdict; one other than kWait sets told_, after which Next
 * only waits. A missing decoder is tested first and so wins.
 */
#include "app/sound_show_watch.h"

namespace tl::app {

SoundShowVerdict SoundShowWatch::Next(const SoundShowFacts& facts) {
  if (told_ || facts.ended || facts.sound_played) return SoundShowVerdict::kWait;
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
