/*
 * Allows one redraw at a time, folding looks chosen meanwhile into a single later one.
 */
#include "app/cue_redraw.h"

namespace tl::app {

// Any change in the picture count ends the redraw; otherwise one started at 10000 ms lasts through
// 12999.
bool CueRedraw::UnderWay(uint64_t pictures, uint64_t nowMs) const {
  return picturesAtStart_ && pictures == *picturesAtStart_ && nowMs - startMs_ < kPictureBoundMs;
}

void CueRedraw::Start(uint64_t pictures, uint64_t nowMs) {
  picturesAtStart_ = pictures;
  startMs_ = nowMs;
  waiting_ = false;
}

bool CueRedraw::Ask(uint64_t pictures, uint64_t nowMs) {
  if (UnderWay(pictures, nowMs)) {
    waiting_ = true;
    return false;
  }
  Start(pictures, nowMs);
  return true;
}

bool CueRedraw::Due(uint64_t pictures, uint64_t nowMs) {
  // Starting again clears the waiting mark, so this answers true once.
  if (!waiting_ || UnderWay(pictures, nowMs)) return false;
  Start(pictures, nowMs);
  return true;
}

void CueRedraw::Drop() {
  picturesAtStart_.reset();
  waiting_ = false;
}

}  // namespace tl::app
