// The source aspect the main window follows: a frame's aspect counts once later frames keep
// it, so that one odd frame does not resize the window. Pure; main thread.
#pragma once

#include <cstdint>

namespace tl::app {

class SteadyAspect {
 public:
  // A new aspect counts once this many frames after its first have kept it...
  static constexpr uint64_t kFramesToHold = 2;
  // ...or once it has been on the screen this long (a still picture, a paused media).
  static constexpr uint64_t kTimeToHoldMs = 500;

  // One pass: `imported` frames so far, the newest one's display aspect, and the clock. The
  // aspect the window follows, or 0 while none has held yet.
  float Next(uint64_t imported, float aspect, uint64_t nowMs);

 private:
  float steady_ = 0;
  float candidate_ = 0;
  uint64_t candidateFrame_ = 0;
  uint64_t candidateMs_ = 0;
};

}  // namespace tl::app
