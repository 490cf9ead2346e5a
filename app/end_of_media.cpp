/*
 * Sorts an end signal into one outcome through ordered tests, where the first match wins.
 */
#include "app/end_of_media.h"

namespace tl::app {

EndOfMedia ClassifyEndOfMedia(const EndOfMediaFacts& facts) {
  if (!facts.end_signalled || facts.already_handled) return EndOfMedia::kIgnored;
  if (facts.radio_station && facts.duration_ms < 1) return EndOfMedia::kFailure;
  // Tested before the plain failure, which would otherwise claim an undecodable video that never
  // started.
  if (facts.video_track && !facts.picture && (facts.playback_started || facts.no_decoder)) {
    return EndOfMedia::kPictureFailure;
  }
  if (!facts.playback_started) return EndOfMedia::kFailure;
  return EndOfMedia::kCompletion;
}

}  // namespace tl::app
