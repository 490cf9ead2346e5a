#include "app/current_media/standing_end_watch.h"

namespace tl::app {

bool StandingEndWatch::Next(const StandingEndFacts& facts) {
  if (ended_) return false;
  const bool atLength = facts.local && facts.length_ms > 0 && facts.time_ms >= facts.length_ms;
  if (!atLength || !standing_ || facts.output != output_) {
    standing_ = atLength;
    output_ = facts.output;
    stoodMs_ = 0;
  } else if (facts.playing && facts.now_ms > lastMs_) {
    // Only time the player played counts: a pause at the end is no standing clock.
    stoodMs_ += facts.now_ms - lastMs_;
  }
  lastMs_ = facts.now_ms;
  ended_ = stoodMs_ >= kStandingEndMs;
  return ended_;
}

}  // namespace tl::app
