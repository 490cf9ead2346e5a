/*
 * Keeps a changed aspect as a candidate until later frames or time confirm it; a return to the
 * steady aspect drops it, and a different one starts the count anew.
 */
#include "app/steady_aspect.h"

#include <cmath>

namespace tl::app {
namespace {
constexpr float kSame = 0.0001f;  // as the window behaviour compares aspects
}  // namespace

float SteadyAspect::Next(uint64_t imported, float aspect, uint64_t nowMs) {
  if (std::fabs(aspect - steady_) < kSame) {
    candidate_ = 0;
    return steady_;
  }
  if (candidate_ == 0 || std::fabs(aspect - candidate_) >= kSame) {
    candidate_ = aspect;
    candidateFrame_ = imported;
    candidateMs_ = nowMs;
  }
  // First seen at frame 10, an aspect counts at frame 12.
  if (imported - candidateFrame_ >= kFramesToHold || nowMs - candidateMs_ >= kTimeToHoldMs) {
    steady_ = candidate_;
    candidate_ = 0;
  }
  return steady_;
}

}  // namespace tl::app
