/*
 * Judges an end signal by ordered checks, where the first match decides.
 */
#include "app/current_media/end_of_media.h"

namespace tl::app {

EndOfMedia ClassifyEndOfMedia(const EndOfMediaFacts& facts) {
  const MediaFacts& media = facts.media;
  if (!facts.end_signalled || media.ended) return EndOfMedia::kIgnored;
  if (facts.radio_station && facts.duration_ms < 1) return EndOfMedia::kFailure;
  // Must precede the next check, which would make an undecodable video without sound a plain
  // failure.
  if (media.video_track && !media.picture && (media.playback_started || media.no_decoder)) {
    return EndOfMedia::kPictureFailure;
  }
  if (!media.playback_started) return EndOfMedia::kFailure;
  return EndOfMedia::kCompletion;
}

}  // namespace tl::app
